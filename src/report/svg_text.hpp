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

// The opening tag of a document of the given size, white background included, with a sans-serif
// default font.
std::string SvgHeader(double width, double height);

}  // namespace zelvanor
