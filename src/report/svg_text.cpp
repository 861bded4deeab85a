/*
 * Small helpers that build SVG markup as strings for the pictures to append. SvgText passes its
 * content through SvgEscaped, while positions and sizes go through SvgNumber to stay short.
 * Lengths are counted in bytes, and both escaping and shortening take care to keep multi-byte
 * UTF-8 characters whole.
 */
#include "report/svg_text.hpp"

#include <cmath>
#include <cstdio>

namespace zelvanor {

namespace {

// Length of the valid UTF-8 sequence starting at text[at], or 0.
std::size_t Utf8Length(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The high bits of the lead byte give the length: 0xC3 starts with 110, so two bytes. A stray
    // continuation byte matches no pattern and yields 0.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    // Rules out a sequence cut off by the end of the text before its later bytes are read.
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 0;
    return length;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string SvgEscaped(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const std::size_t length = Utf8Length(text, at);
        if (length > 1) {
            escaped += text.substr(at, length);
            at += length - 1;
            continue;
        }
        // Bytes of another encoding would make the document unreadable as a whole.
        if (length == 0) {
            // One mark replaces one byte and scanning resumes at the next, so valid text after it
            // survives.
            escaped += '?';
            continue;
        }
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                // Control characters are not allowed in XML 1.0 at all.
                escaped += (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') ? ' ' : c;
        }
    }
    return escaped;
}

std::string SvgNumber(double value) {
    char text[32];
    // Adding 0.0 turns a negative zero into a plain one, so -0.001 comes out as 0.
    std::snprintf(text, sizeof text, "%.2f", std::round(value * 100.0) / 100.0 + 0.0);
    std::string result(text);
    // Two decimals were printed, so trimming stops at the point at the latest: 100.00 becomes 100.
    // and then 100.
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.') result.pop_back();
    return result == "-0" ? "0" : result;
}

std::string SvgLine(double x1, double y1, double x2, double y2) {
    return "<line x1=\"" + SvgNumber(x1) + "\" y1=\"" + SvgNumber(y1) + "\" x2=\"" + SvgNumber(x2) + "\" y2=\"" +
           SvgNumber(y2) + "\"/>\n";
}

std::string SvgText(double x, double y, const std::string& text, const std::string& extra) {
    // The extra attributes are inserted unescaped, so callers must pass finished markup.
    return "<text x=\"" + SvgNumber(x) + "\" y=\"" + SvgNumber(y) + "\"" + extra + ">" + SvgEscaped(text) + "</text>\n";
}

std::string ShortLabel(const std::string& text, std::size_t maxLength) {
    if (text.size() <= maxLength || maxLength < 5) return text;
    // Three bytes go to the dots; with a limit of 40, the other 37 split into 19 for the start and
    // 18 for the end.
    std::size_t head = maxLength - 3 - (maxLength - 3) / 2;
    std::size_t tailStart = text.size() - (maxLength - 3) / 2;
    // Never cut a UTF-8 character in two.
    while (head > 0 && IsContinuation(text[head])) --head;
    while (tailStart < text.size() && IsContinuation(text[tailStart])) ++tailStart;
    return text.substr(0, head) + "..." + text.substr(tailStart);
}

std::string SvgHeader(double width, double height) {
    // The svg element is left open; the caller appends the closing tag.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           SvgNumber(width) + "\" height=\"" + SvgNumber(height) + "\" viewBox=\"0 0 " + SvgNumber(width) + " " +
           SvgNumber(height) +
           "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n<rect width=\"100%\" height=\"100%\" "
           "fill=\"white\"/>\n";
}

}  // namespace zelvanor
