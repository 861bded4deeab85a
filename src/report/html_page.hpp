#pragma once

#include <string>
#include <vector>

namespace zelvanor {

// One input of a run as the report's header lists it.
struct tHtmlInput {
    std::string label;   // the input as given
    std::string chains;  // the chains used; empty when it was not loaded
    std::string role;    // "reference", "model", "structure"
    std::string problem; // why it could not be used; empty when it was
};

// What the report says about its run.
struct tHtmlHeader {
    std::string title;        // "zelvanor score"
    std::string commandLine;  // as typed, arguments quoted where needed
    std::string version;      // "zelvanor 1.1.0"
    std::string date;         // when the run was made
    std::vector<tHtmlInput> inputs;
    std::vector<std::string> warnings;
};

// The parts of a report, each optional but the header; they appear in this order.
struct tHtmlPage {
    tHtmlHeader header;
    std::string tableTitle;
    std::string tableHtml;   // a <table class="sortable"> (HtmlTable)
    std::string viewerJson;  // ViewerDataJson; empty: no 3-D view
    std::string svgTitle;
    std::string svg;         // an SVG document (its XML declaration is dropped)
};

// One self-contained HTML document: no file, font or script is fetched from elsewhere; the
// 3-D view's script (3Dmol.js) and its licence are inlined. Throws cMessageError when a view is
// asked for and the program was built without its script.
std::string HtmlPage(const tHtmlPage& page);

// Throws that cMessageError when the program was built without the 3-D view's script: a run
// that will write a view calls it before its work.
void RequireViewerScript();

// Text made safe for HTML character data and attribute values.
std::string HtmlEscaped(const std::string& text);

// The run's time as "YYYY-MM-DD HH:MM UTC".
std::string HtmlDateNow();

}  // namespace zelvanor
