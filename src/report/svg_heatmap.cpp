/*
 * Builds the whole heatmap document as one string, from a square matrix whose two directions may
 * differ. Clustering runs on a symmetrised copy and yields the merges and a leaf order; that one
 * order then places rows, columns, labels and dendrogram leaves, which keeps them aligned. The
 * cells show the original directed values, coloured on a scale taken from the finite off-diagonal
 * distances. The layout is computed before the header is written, since the header needs the final
 * width and height.
 */
#include "report/svg_heatmap.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "report/average_linkage.hpp"
#include "report/svg_text.hpp"

namespace zelvanor {

namespace {

constexpr double kDendrogramWidth = 160.0;
constexpr double kGap = 8.0;
constexpr double kLegendWidth = 18.0;
// Beyond this many structures every cell's tooltip would make the file needlessly large.
constexpr std::size_t kMaxTooltips = 200;

// A perceptually even ramp (dark blue = close, yellow = far) as five stops.
constexpr std::array<std::array<int, 3>, 5> kRamp{
    {{68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}}};

// Scales the fraction to 0..4 and blends linearly between two neighbouring stops. For 0.6, t is
// 2.4, so the colour lies 0.4 of the way from stop 2 to stop 3: #39a77b. At 1.0 the cap on low
// keeps low + 1 inside the ramp, and f = 1 gives the last stop exactly.
std::string RampColour(double fraction) {
    const double t = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(kRamp.size() - 1);
    const std::size_t low = std::min(static_cast<std::size_t>(t), kRamp.size() - 2);
    const double f = t - static_cast<double>(low);
    char text[8];
    int channel[3];
    for (int c = 0; c < 3; ++c)
        channel[c] = static_cast<int>(std::lround(kRamp[low][c] + (kRamp[low + 1][c] - kRamp[low][c]) * f));
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel[0], channel[1], channel[2]);
    return text;
}

std::string Fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

std::string HeatmapSvg(const tNamedMatrix& matrix) {
    const std::size_t n = matrix.Size();
    const std::vector<std::string> names = UniqueNames(matrix.names);
    const std::vector<tClusterMerge> merges = AverageLinkage(SymmetrisedByMin(matrix.cells, n), n);
    const std::vector<int> order = LeafOrder(merges, n);

    // The colours span the distances between different structures up to their 95th
    // percentile, so that a few far outliers do not leave every other cell dark; larger
    // distances take the last colour.
    std::vector<double> offDiagonal;
    // Both directions of a pair count separately. Non-finite values stay out, because a NaN would
    // break the ordering std::sort relies on.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (i != j && std::isfinite(matrix.At(i, j))) offDiagonal.push_back(matrix.At(i, j));
    std::sort(offDiagonal.begin(), offDiagonal.end());
    const double largest = offDiagonal.empty() ? 0.0 : offDiagonal.back();
    // The index is rounded down: three structures give six values, and 0.95 * 5 = 4.75 picks index
    // 4, the second largest.
    const double top = offDiagonal.empty()
                           ? 0.0
                           : offDiagonal[static_cast<std::size_t>(0.95 * static_cast<double>(offDiagonal.size() - 1))];
    const bool capped = top < largest;
    // Avoids dividing by zero when there are no usable distances or the percentile is 0.
    const double scale = top > 0.0 ? top : 1.0;

    // Cells shrink as the matrix grows, within 6 to 28: 20 structures give 36, capped to 28; 50
    // give 14; 200 give 3, raised to 6.
    const double cell = std::clamp(std::floor(720.0 / std::max<double>(1.0, static_cast<double>(n))), 6.0, 28.0);
    const double font = std::clamp(cell * 0.7, 5.0, 13.0);
    std::size_t longest = 0;
    std::vector<std::string> labels(n);
    for (std::size_t i = 0; i < n; ++i) {
        labels[i] = ShortLabel(names[i], kSvgMaxLabel);
        longest = std::max(longest, labels[i].size());
    }
    // An estimate of the text width from the longest label's bytes, reserved on the right for the
    // row names and below for the rotated column names.
    const double labelSpace = 0.62 * font * static_cast<double>(longest) + 6.0;
    const double side = cell * static_cast<double>(n);
    const double mapX = kSvgMargin + kDendrogramWidth + kGap;
    const double mapY = kSvgMargin + kSvgTitleHeight;
    const double legendX = mapX + side + labelSpace + 2.0 * kGap;
    const double legendHeight = std::max(side, 160.0);
    const double width = std::max(legendX + kLegendWidth + 70.0 + kSvgMargin, 640.0);
    // The legend can be taller than the map, as its bar is at least 160 high; the extra 36 holds
    // the two lines written beneath it.
    const double height = mapY + std::max(side + std::max(labelSpace, 40.0), legendHeight + 36.0) + kSvgMargin;

    std::string svg = SvgHeader(width, height);
    svg += SvgText(kSvgMargin, kSvgMargin + 14.0, "Distances from row to column structure (lower = more similar)",
                   " font-size=\"15\" font-weight=\"bold\"");
    svg += SvgText(kSvgMargin, kSvgMargin + 34.0,
                   "Order and dendrogram: average linkage on min(d(i,j), d(j,i)) of the two directions",
                   " font-size=\"12\" fill=\"#444\"");

    // Cells, in clustered order.
    svg += "<g shape-rendering=\"crispEdges\">\n";
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t c = 0; c < n; ++c) {
            // Turns drawn positions into input indices. The value runs from row structure i to
            // column structure j, so swapping them would show the other direction.
            const auto i = static_cast<std::size_t>(order[r]);
            const auto j = static_cast<std::size_t>(order[c]);
            const double value = matrix.At(i, j);
            const std::string fill = std::isfinite(value) ? RampColour(value / scale) : std::string("#bbbbbb");
            svg += "<rect x=\"" + SvgNumber(mapX + cell * static_cast<double>(c)) + "\" y=\"" +
                   SvgNumber(mapY + cell * static_cast<double>(r)) + "\" width=\"" + SvgNumber(cell) + "\" height=\"" +
                   SvgNumber(cell) + "\" fill=\"" + fill + "\"";
            if (n <= kMaxTooltips)
                svg += "><title>" + SvgEscaped(names[i] + " to " + names[j] + ": " + Fixed(value, 4)) +
                       "</title></rect>\n";
            else
                svg += "/>\n";
        }
    }
    svg += "</g>\n";

    // Names beside the rows and under the columns.
    svg += "<g font-size=\"" + SvgNumber(font) + "\">\n";
    for (std::size_t r = 0; r < n; ++r) {
        const auto i = static_cast<std::size_t>(order[r]);
        const double middle = cell * (static_cast<double>(r) + 0.5);
        svg += SvgText(mapX + side + 4.0, mapY + middle, labels[i], " dominant-baseline=\"central\"");
        const double x = mapX + middle;
        const double y = mapY + side + 4.0;
        svg += SvgText(
            x, y, labels[i],
            " dominant-baseline=\"central\" transform=\"rotate(90 " + SvgNumber(x) + " " + SvgNumber(y) + ")\"");
    }
    svg += "</g>\n";

    // Dendrogram: height 0 at the map's edge, the root's height at the far left.
    if (!merges.empty()) {
        const double rootHeight = merges.back().height;
        // A root height of 0, infinity or the largest double cannot scale the drawing, so the span
        // falls back to 1 and greater merge heights are clamped to it below.
        const double span =
            rootHeight > 0.0 && std::isfinite(rootHeight) && rootHeight < std::numeric_limits<double>::max()
                ? rootHeight
                : 1.0;
        // Leaves occupy slots 0 to n - 1 and merge k takes slot n + k, so with three leaves the
        // merges are nodes 3 and 4. A merge must come after the parts it refers to, since their
        // positions are read when it is drawn.
        std::vector<double> yOf(n + merges.size());
        std::vector<double> xOf(n + merges.size(), mapX - kGap);
        for (std::size_t r = 0; r < n; ++r)
            yOf[static_cast<std::size_t>(order[r])] = mapY + cell * (static_cast<double>(r) + 0.5);
        svg += "<g stroke=\"#222\" stroke-width=\"1\" fill=\"none\">\n";
        for (std::size_t k = 0; k < merges.size(); ++k) {
            const tClusterMerge& merge = merges[k];
            const double h = std::min(merge.height, span);
            const double x = mapX - kGap - kDendrogramWidth * (h / span);
            const auto left = static_cast<std::size_t>(merge.left);
            const auto right = static_cast<std::size_t>(merge.right);
            // Two horizontal lines run from the parts to the merge's x and a vertical one joins
            // them; the merge's own line later starts midway between.
            svg += SvgLine(xOf[left], yOf[left], x, yOf[left]);
            svg += SvgLine(xOf[right], yOf[right], x, yOf[right]);
            svg += SvgLine(x, yOf[left], x, yOf[right]);
            xOf[n + k] = x;
            yOf[n + k] = (yOf[left] + yOf[right]) / 2.0;
        }
        svg += "</g>\n";
        // An axis of the cluster distance under the dendrogram.
        const double axisY = mapY + side + 8.0;
        const double rootX = mapX - kGap - kDendrogramWidth;
        svg += "<g stroke=\"#444\">" + SvgLine(rootX, axisY, mapX - kGap, axisY) +
               SvgLine(rootX, axisY, rootX, axisY + 4.0) + SvgLine(mapX - kGap, axisY, mapX - kGap, axisY + 4.0) +
               "</g>\n";
        svg += "<g font-size=\"10\" fill=\"#444\" text-anchor=\"middle\">\n";
        svg += SvgText(rootX, axisY + 14.0, Fixed(span, 2), "");
        svg += SvgText(mapX - kGap, axisY + 14.0, "0", "");
        svg += SvgText((rootX + mapX - kGap) / 2.0, axisY + 26.0, "cluster distance", "");
        svg += "</g>\n";
    }

    // Colour scale and its legend.
    svg += "<defs><linearGradient id=\"scale\" x1=\"0\" y1=\"1\" x2=\"0\" y2=\"0\">\n";
    // The gradient runs upwards, so the first stop is at the bottom. Fractions 0, 0.25, 0.5, 0.75
    // and 1 hit the ramp's stops exactly and survive SvgNumber's two decimals.
    for (std::size_t s = 0; s < kRamp.size(); ++s) {
        const double fraction = static_cast<double>(s) / static_cast<double>(kRamp.size() - 1);
        svg += "<stop offset=\"" + SvgNumber(fraction) + "\" stop-color=\"" + RampColour(fraction) + "\"/>\n";
    }
    svg += "</linearGradient></defs>\n";
    svg += "<rect x=\"" + SvgNumber(legendX) + "\" y=\"" + SvgNumber(mapY) + "\" width=\"" + SvgNumber(kLegendWidth) +
           "\" height=\"" + SvgNumber(legendHeight) + "\" fill=\"url(#scale)\" stroke=\"#222\"/>\n";
    svg += "<g font-size=\"11\">\n";
    for (int tick = 0; tick <= 4; ++tick) {
        const double fraction = tick / 4.0;
        const double y = mapY + legendHeight * (1.0 - fraction);
        svg += "<g stroke=\"#222\">" + SvgLine(legendX + kLegendWidth, y, legendX + kLegendWidth + 4.0, y) + "</g>\n";
        // When larger distances were cut off at the percentile, the top tick stands for that value
        // and above, and the true maximum is printed under the bar.
        const std::string label = (tick == 4 && capped ? "\u2265 " : "") + Fixed(scale * fraction, 2);
        svg += SvgText(legendX + kLegendWidth + 7.0, y, label, " dominant-baseline=\"central\"");
    }
    svg += SvgText(legendX, mapY + legendHeight + 16.0, "distance", "");
    if (capped) svg += SvgText(legendX, mapY + legendHeight + 30.0, "max " + Fixed(largest, 2), "");
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace zelvanor
