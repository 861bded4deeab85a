/*
 * Builds the report as one HTML string from the parts in tHtmlPage, without writing it anywhere.
 * HtmlPage drives the work: it puts the style sheet in the head, then appends the header, the
 * table, the figure and the 3-D view, and ends with the scripts. The helpers each return a
 * finished fragment, and plain text such as titles, paths and warnings passes through HtmlEscaped
 * on its way in. The order matters to the scripts, which look elements up by id and so come after
 * the markup they read.
 */
#include "report/html_page.hpp"

#include <ctime>

#include "base/message_error.hpp"
#include "report/html_assets.hpp"
#include "report/viewer_asset.hpp"

namespace zelvanor {

namespace {

// Script text that cannot end its element early.
std::string ScriptSafe(std::string_view script) {
    // Each "</" becomes "<\/", which a JavaScript string reads as the same two characters, while
    // the HTML parser no longer sees a closing tag. For example "a</b" comes out as "a<\/b".
    std::string safe;
    safe.reserve(script.size());
    std::size_t from = 0;
    // The search resumes at from, just past the last hit, so the text between two hits is copied
    // once and in order.
    for (std::size_t at = script.find("</"); at != std::string_view::npos; at = script.find("</", from)) {
        safe.append(script.substr(from, at - from)).append("<\\/");
        from = at + 2;
    }
    // The rest after the last hit, or the whole script when there was none.
    safe.append(script.substr(from));
    return safe;
}

// Writes the run's facts as a definition list, then the inputs as a table and the warnings as a
// list. The warnings entry gives a count, and the list itself follows the inputs; with no warnings
// the entry reads "none" and the list is left out.
std::string HeaderHtml(const tHtmlHeader& header) {
    std::string html = "<header>\n<h1>" + HtmlEscaped(header.title) + "</h1>\n<dl class=\"run\">\n";
    html += "<dt>Command</dt><dd><code>" + HtmlEscaped(header.commandLine) + "</code></dd>\n";
    html += "<dt>Version</dt><dd>" + HtmlEscaped(header.version) + "</dd>\n";
    html += "<dt>Date</dt><dd>" + HtmlEscaped(header.date) + "</dd>\n";
    html += "<dt>Warnings</dt><dd>" +
            (header.warnings.empty() ? std::string("none") : std::to_string(header.warnings.size()) + ", listed below") +
            "</dd>\n</dl>\n";
    // Counted before the table is written, because the summary line above it names the number.
    // Five inputs of which two have a problem give "Inputs: 5 files, 2 not loaded", and the list
    // starts closed since it holds more than four.
    std::size_t problems = 0;
    for (const tHtmlInput& input : header.inputs) problems += input.problem.empty() ? 0 : 1;
    // A long list of inputs would push the results out of sight: it opens on a click.
    html += std::string("<details class=\"inputs\"") + (header.inputs.size() <= 4 ? " open" : "") + "><summary>Inputs: " +
            std::to_string(header.inputs.size()) + " files" +
            (problems > 0 ? ", " + std::to_string(problems) + " not loaded" : std::string()) +
            "</summary>\n<table id=\"inputs\">\n<thead><tr><th scope=\"col\">role</th><th scope=\"col\">file</th>"
            "<th scope=\"col\">chains</th></tr></thead>\n<tbody>\n";
    // A non-empty problem decides what the last cell shows: the reason in place of the chains.
    for (const tHtmlInput& input : header.inputs) {
        html += "<tr><td>" + HtmlEscaped(input.role) + "</td><th scope=\"row\">" + HtmlEscaped(input.label) + "</th><td>" +
                (input.problem.empty() ? HtmlEscaped(input.chains)
                                       : "<span class=\"reason\">not loaded: " + HtmlEscaped(input.problem) + "</span>") +
                "</td></tr>\n";
    }
    html += "</tbody>\n</table>\n</details>\n";
    if (!header.warnings.empty()) {
        html += "<h2>Warnings</h2>\n<ul class=\"warnings\">\n";
        for (const std::string& warning : header.warnings) html += "<li>" + HtmlEscaped(warning) + "</li>\n";
        html += "</ul>\n";
    }
    return html + "</header>\n";
}

// Lays out the view's empty elements and embeds the data beside them. The script type
// application/json makes the browser keep the block as data instead of running it; LegendScript
// later parses it by its id. The ids here are the link to the scripts, so renaming one means
// changing its readers too.
std::string ViewerHtml(const std::string& json) {
    std::string html =
        "<section aria-labelledby=\"view-title\">\n<h2 id=\"view-title\">3-D view</h2>\n"
        "<p>The reference in grey and the model selected in the table (click a row, or press Enter on it) superposed "
        "onto it, the model coloured by its <span id=\"legend-name\"></span>. Drag to turn, scroll to zoom.</p>\n"
        "<div id=\"view\">\n<div id=\"viewer\" role=\"img\" aria-labelledby=\"view-caption\"></div>\n"
        "<div id=\"view-controls\">\n<p id=\"view-caption\"></p>\n"
        "<label>Drawing <select id=\"view-style\"><option value=\"cartoon\">cartoon</option>"
        "<option value=\"trace\">trace</option></select></label>\n"
        "<label>Superposition <select id=\"view-placement\"></select></label>\n"
        "<div class=\"legend\"><div class=\"ramp\" id=\"legend-ramp\"></div>\n"
        "<div class=\"ramp-labels\"><span id=\"legend-low\"></span><span id=\"legend-high\"></span></div>\n"
        "<p><span class=\"swatch\" style=\"background:#9a9a9a\"></span> reference &nbsp; "
        "<span class=\"swatch\" style=\"background:#d9d9d9\"></span> no value</p></div>\n"
        "</div>\n</div>\n"
        "<script type=\"application/json\" id=\"zelvanor-view-data\">" +
        json + "</script>\n</section>\n";
    return html;
}

// The legend's texts, filled in from the figure of the data by the page's script would need
// the script; written here they show without it.
std::string LegendScript() {
    return "<script>(function(){var f=JSON.parse(document.getElementById('zelvanor-view-data').textContent).figure;"
           "var u=f.unit?' '+f.unit:'';"
           "document.getElementById('legend-name').textContent=f.name+' ('+(f.smallerIsBetter?'lower':'higher')+"
           "' is better)';"
           "document.getElementById('legend-low').textContent=f.low+u;"
           "document.getElementById('legend-high').textContent='\\u2265 '+f.high+u;})();</script>\n";
}

// An XML declaration may stand only at the start of an XML document, so it has no place inside the
// page's body.
std::string WithoutXmlDeclaration(const std::string& svg) {
    // rfind with position 0 tests the prefix alone and does not search the rest of the document.
    if (svg.rfind("<?xml", 0) != 0) return svg;
    // The cut falls two characters after the start of "?>", behind the mark itself; a declaration
    // that never closes leaves the text as it was.
    const std::size_t end = svg.find("?>");
    return end == std::string::npos ? svg : svg.substr(end + 2);
}

}  // namespace

// Works through the input once, character by character, so the ampersand of a replacement is not
// escaped again: "a<b & c" gives "a&lt;b &amp; c". Both kinds of quote are replaced because
// results also land inside attributes such as title. Bytes of multi-byte UTF-8 characters take the
// default case and pass unchanged.
std::string HtmlEscaped(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// An empty script text is the sign of a build without the viewer. HtmlPage makes the same check
// again, so a caller that skips this one gets the error only when the page is built.
void RequireViewerScript() {
    if (ViewerScript().empty())
        ThrowComposed("This zelvanor was built without the 3-D viewer of the HTML report (3Dmol.js, which the build "
                      "installs with npm). Install npm (scripts/bootstrap test), configure the build again and rebuild; "
                      "or leave out --html.");
}

std::string HtmlDateNow() {
    const std::time_t now = std::time(nullptr);
    // gmtime_r fills this local struct, whereas gmtime would hand out storage shared between
    // calls. The text takes 20 characters for a four-digit year, which fits the buffer with its
    // end mark.
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

std::string HtmlPage(const tHtmlPage& page) {
    // The viewer data alone decides whether the view, its legend, the licence footer and the
    // 3Dmol.js script go in. The check for the script comes before any text is built.
    const bool viewed = !page.viewerJson.empty();
    if (viewed) RequireViewerScript();
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
                       HtmlEscaped(page.header.title) + "</title>\n<style>" + kReportStyle + "</style>\n</head>\n<body>\n";
    html += HeaderHtml(page.header);
    html += "<main>\n";
    // The table and the SVG are markup already and go in unescaped, while their titles are plain
    // text and are escaped. An empty part drops its whole section, heading included.
    if (!page.tableHtml.empty())
        html += "<section aria-labelledby=\"table-title\">\n<h2 id=\"table-title\">" + HtmlEscaped(page.tableTitle) +
                "</h2>\n<p>Click a column's name to sort by it; hover it for what the figure means. Numbers are "
                "rounded; hover a number for its full value.</p>\n<div class=\"scroll\">\n" + page.tableHtml +
                "</div>\n</section>\n";
    if (!page.svg.empty())
        html += "<section aria-labelledby=\"figure-title\">\n<h2 id=\"figure-title\">" + HtmlEscaped(page.svgTitle) +
                "</h2>\n<div class=\"figure\">" + WithoutXmlDeclaration(page.svg) + "</div>\n</section>\n";
    if (viewed) html += ViewerHtml(page.viewerJson) + LegendScript();
    html += "</main>\n";
    if (viewed) {
        html += "<footer>\n<details class=\"licence\"><summary>The 3-D view is drawn by 3Dmol.js, inlined in this file; "
                "its licence</summary>\n<pre>" +
                HtmlEscaped(std::string(ViewerLicence())) + "</pre></details>\n</footer>\n";
        // The library comes before the report's own script, since inline scripts run in document
        // order. The report's script is written without a view too, because it also sorts the
        // table.
        html += "<script>";
        html += ScriptSafe(ViewerScript());
        html += "</script>\n";
    }
    html += "<script>";
    html += kReportScript;
    html += "</script>\n</body>\n</html>\n";
    return html;
}

}  // namespace zelvanor
