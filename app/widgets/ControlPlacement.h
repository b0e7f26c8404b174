#pragma once

#include "app/widgets/WindowLayout.h"

#include <QRect>
#include <QSize>

#include <array>

namespace mimora {

/** Which of the window's edges a control keeps its distance to, along one axis. */
enum class Edge
{
    Near, // the left or top edge: the control stays where it is laid out
    Far,  // the right or bottom edge: the control moves as the window grows
    Both, // both edges: the control grows with the window
};

/** How one control of the layout follows the window's size. */
struct ControlAnchor
{
    const char *name;
    Edge across;
    Edge down;
};

/**
 * The anchors of the 26 controls, in layout order. The picture's field takes all the room the
 * window gains; what lies right of it follows the right edge, what lies below it the bottom
 * edge. Controls inside a group box keep their places in it, and the canvas and the caption
 * theirs in the field's scene, so they stay Near on both axes.
 */
inline const std::array<ControlAnchor, 26> kWindowAnchors = {{
    // clang-format off
    {"选择框1",    Edge::Near, Edge::Near},
    {"标签5",      Edge::Near, Edge::Near},
    {"滑块条3",    Edge::Near, Edge::Near},
    {"标签1",      Edge::Near, Edge::Far},
    {"标签4",      Edge::Near, Edge::Far},
    {"按钮4",      Edge::Near, Edge::Far},
    {"按钮5",      Edge::Near, Edge::Far},
    {"透明标签1",  Edge::Near, Edge::Near},
    {"编辑框3",    Edge::Far,  Edge::Near},
    {"编辑框2",    Edge::Far,  Edge::Near},
    {"按钮3",      Edge::Far,  Edge::Far},
    {"滑块条2",    Edge::Far,  Edge::Near},
    {"滑块条1",    Edge::Far,  Edge::Near},
    {"颜色选择器1", Edge::Far, Edge::Near},
    {"拖放对象1",  Edge::Near, Edge::Near},
    {"标签3",      Edge::Far,  Edge::Near},
    {"标签2",      Edge::Far,  Edge::Near},
    {"按钮2",      Edge::Far,  Edge::Near},
    {"通用对话框1", Edge::Near, Edge::Near},
    {"编辑框1",    Edge::Far,  Edge::Near},
    {"列表框1",    Edge::Far,  Edge::Near},
    {"按钮1",      Edge::Far,  Edge::Far},
    {"图片框1",    Edge::Near, Edge::Near},
    {"分组框1",    Edge::Far,  Edge::Near},
    {"分组框2",    Edge::Far,  Edge::Near},
    {"分组框3",    Edge::Both, Edge::Both},
    // clang-format on
}};

/** The laid-out client size, which is also the smallest the window gets. */
inline constexpr QSize kWindowClientSize(kWindowClientWidth, kWindowClientHeight);

/**
 * Where control lies in a window whose client area is client: its laid-out rectangle moved,
 * or grown, by as much as client exceeds the laid-out size along each axis its anchor
 * follows. A client area smaller than that places it as laid out.
 */
QRect PlacedControl(const ControlLayout &control, QSize client);

} // namespace mimora
