#pragma once

#include <string>

namespace zelvanor {

// Text made safe for SVG character data and attribute values.
std::string SvgEscaped(const std::string& text);

// A coordinate or length with at most two decimals ("12.5", "3").
std::string SvgNumber(double value);

// A label no longer than maxLength characters: the start and the end of a longer one joined by
// "...", so that numbered repeats ("name#2") stay told apart.
std::string ShortLabel(const std::string& text, std::size_t maxLength);

// The layout the pictures share: the margin round the picture, the band of the title lines, and
// the longest label drawn whole.
inline constexpr double kSvgMargin = 20.0;
inline constexpr double kSvgTitleHeight = 50.0;
inline constexpr std::size_t kSvgMaxLabel = 40;

// A line element of the current stroke.
std::string SvgLine(double x1, double y1, double x2, double y2);

// A text element at (x, y); extra holds further attributes, each with its leading space.
std::string SvgText(double x, double y, const std::string& text, const std::string& extra);

// The opening tag of a document of the given size, white background included, with a sans-serif
// default font.
std::string SvgHeader(double width, double height);

}  // namespace zelvanor
