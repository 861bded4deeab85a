/*
 * Draws a merge order such as ((0-1)-2) as a tree with the root on the left and a distance bar
 * beside each leaf. The text is parsed into owned nodes with their levels, PlaceRows then assigns
 * the vertical positions, and DrawBranches emits lines from them, so the three steps must run in
 * this order. Leaves are collected while being placed, and the labels and bars follow that list. A
 * malformed order is rejected before any markup is made.
 */
#include "report/svg_tree.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/message_error.hpp"
#include "report/matrix_tables.hpp"
#include "report/svg_text.hpp"

namespace zelvanor {

namespace {

constexpr double kRowHeight = 22.0;
constexpr double kLevelWidth = 40.0;
constexpr double kBarWidth = 160.0;

// Either leaf is set and both children are null, or leaf is -1 and both children exist; the later
// walks dereference the children on that basis.
struct tNode {
    int leaf = -1;  // input index, or -1 for a merge
    std::unique_ptr<tNode> left;
    std::unique_ptr<tNode> right;
    int level = 0;   // 0 for a leaf, else one more than the deeper part
    double y = 0.0;  // vertical position of the node's line
};

// Recursive descent over one rule: a tree is a number or (tree-tree). The parser refers to the
// caller's string, which must outlive it, and its position is not reset, so it serves for one call
// of Tree.
class cOrderParser {
public:
    cOrderParser(const std::string& order, std::size_t inputs) : order_(order), inputs_(inputs) {}

    std::unique_ptr<tNode> Tree() {
        auto root = Node(0);
        // Leftover characters after a complete tree, as in (0-1)2, are an error.
        if (at_ != order_.size()) Fail();
        return root;
    }

private:
    std::unique_ptr<tNode> Node(int depth) {
        // A tree deeper than its inputs cannot be well formed; this also bounds the recursion.
        if (static_cast<std::size_t>(depth) > inputs_) Fail();
        auto node = std::make_unique<tNode>();
        if (at_ < order_.size() && order_[at_] == '(') {
            ++at_;
            node->left = Node(depth + 1);
            Expect('-');
            node->right = Node(depth + 1);
            Expect(')');
            node->level = std::max(node->left->level, node->right->level) + 1;
            return node;
        }
        const std::size_t start = at_;
        while (at_ < order_.size() && std::isdigit(static_cast<unsigned char>(order_[at_]))) ++at_;
        // At most nine digits, so std::stoi cannot overflow a 32-bit int.
        if (at_ == start || at_ - start > 9) Fail();
        node->leaf = std::stoi(order_.substr(start, at_ - start));
        // Drawing later indexes the names and distances by this number without another check.
        if (static_cast<std::size_t>(node->leaf) >= inputs_) Fail();
        return node;
    }

    void Expect(char c) {
        if (at_ >= order_.size() || order_[at_] != c) Fail();
        ++at_;
    }

    [[noreturn]] void Fail() const { ThrowComposed("The merge order \"" + order_ + "\" cannot be drawn."); }

    const std::string& order_;
    std::size_t inputs_;
    std::size_t at_ = 0;
};

struct tLayout {
    double leafX = 0.0;  // where the leaves' lines end
    double top = 0.0;
    int nextRow = 0;
    // Points into the tree, so the root must stay alive while the list is used.
    std::vector<tNode*> leaves;  // in drawing order
};

// Leaves take successive rows from left to right, and a merge sits midway between its parts, which
// are therefore placed first. With top at 70, the leaves of ((0-1)-2) lie at 81, 103 and 125, the
// inner merge at 92 and the root at 108.5.
void PlaceRows(tNode& node, tLayout& layout) {
    if (node.leaf >= 0) {
        node.y = layout.top + kRowHeight * (static_cast<double>(layout.nextRow++) + 0.5);
        layout.leaves.push_back(&node);
        return;
    }
    PlaceRows(*node.left, layout);
    PlaceRows(*node.right, layout);
    node.y = (node.left->y + node.right->y) / 2.0;
}

double LevelX(const tLayout& layout, int level) { return layout.leafX - kLevelWidth * level; }

void DrawBranches(const tNode& node, const tLayout& layout, std::string& svg) {
    if (node.leaf >= 0) return;
    const double x = LevelX(layout, node.level);
    for (const tNode* part : {node.left.get(), node.right.get()}) {
        svg += SvgLine(x, part->y, LevelX(layout, part->leaf >= 0 ? 0 : part->level), part->y);
        DrawBranches(*part, layout, svg);
    }
    svg += SvgLine(x, node.left->y, x, node.right->y);
}

std::string Fixed(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

}  // namespace

std::string MergeTreeSvg(const std::string& mergeOrder, const std::vector<std::string>& names,
                         const std::vector<double>& distances) {
    // The smaller of the two counts is the limit, so an accepted index is valid in both lists.
    const std::unique_ptr<tNode> root = cOrderParser(mergeOrder, std::min(names.size(), distances.size())).Tree();
    const std::vector<std::string> unique = UniqueNames(names);

    std::size_t longest = 0;
    for (const std::string& name : unique) longest = std::max(longest, ShortLabel(name, kSvgMaxLabel).size());
    double largest = 0.0;
    for (double d : distances)
        if (std::isfinite(d)) largest = std::max(largest, d);

    tLayout layout;
    layout.top = kSvgMargin + kSvgTitleHeight;
    // The extra half level leaves 20 to the left of the root for its stub of 12. With a root at
    // level 2, leafX is 20 + 100 = 120 and the root lies at x = 40.
    layout.leafX = kSvgMargin + kLevelWidth * (root->level + 0.5);
    PlaceRows(*root, layout);
    const double labelX = layout.leafX + 6.0;
    const double barX = labelX + 7.5 * static_cast<double>(longest) + 12.0;
    const double width = std::max(barX + kBarWidth + 80.0 + kSvgMargin, 640.0);
    const double height = layout.top + kRowHeight * static_cast<double>(layout.leaves.size()) + 40.0 + kSvgMargin;

    std::string svg = SvgHeader(width, height);
    svg += SvgText(kSvgMargin, kSvgMargin + 14.0, "Merge tree of the average structure",
                   " font-size=\"15\" font-weight=\"bold\"");
    svg +=
        SvgText(kSvgMargin, kSvgMargin + 34.0,
                "Inputs merged pairwise in neighbour-joining order (root on the left); bars: distance to the average",
                " font-size=\"12\" fill=\"#444\"");
    svg += "<g stroke=\"#222\" stroke-width=\"1.5\" fill=\"none\">\n";
    svg += SvgLine(LevelX(layout, root->level) - 12.0, root->y, LevelX(layout, root->level), root->y);
    DrawBranches(*root, layout, svg);
    svg += "</g>\n<g font-size=\"12\">\n";
    for (const tNode* leaf : layout.leaves) {
        const auto i = static_cast<std::size_t>(leaf->leaf);
        svg += SvgText(labelX, leaf->y, ShortLabel(unique[i], kSvgMaxLabel), " dominant-baseline=\"central\"");
        const double d = distances[i];
        // Bars are relative to the largest finite distance: 1.5 out of 3 gives 80. A non-finite
        // distance, or a largest of 0, gives an empty bar and avoids a division by zero.
        const double length = std::isfinite(d) && largest > 0.0 ? kBarWidth * d / largest : 0.0;
        svg += "<rect x=\"" + SvgNumber(barX) + "\" y=\"" + SvgNumber(leaf->y - 6.0) + "\" width=\"" +
               SvgNumber(length) + "\" height=\"12\" fill=\"#3b528b\"/>\n";
        svg += SvgText(barX + length + 5.0, leaf->y, std::isfinite(d) ? Fixed(d) : std::string("none"),
                       " dominant-baseline=\"central\"");
    }
    const double axisY = layout.top + kRowHeight * static_cast<double>(layout.leaves.size()) + 8.0;
    svg += "</g>\n<g stroke=\"#444\">" + SvgLine(barX, axisY, barX + kBarWidth, axisY) + "</g>\n";
    svg += "<g font-size=\"10\" fill=\"#444\" text-anchor=\"middle\">\n";
    svg += SvgText(barX, axisY + 14.0, "0", "");
    svg += SvgText(barX + kBarWidth, axisY + 14.0, Fixed(largest), "");
    svg += SvgText(barX + kBarWidth / 2.0, axisY + 26.0, "distance to the average", "");
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace zelvanor
