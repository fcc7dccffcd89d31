// The labels' layout: a label takes the room its text needs in the platform's font, which
// may be wider than the one the template was laid out for.
#include <algorithm>
#include <vector>

#include "winsys/window_system.h"

namespace winsys {
namespace {

// The margin a label keeps from the frame of its group box, or from the dialog's edge, and
// from a control on its left, in dialog units: as far as the template's own radio buttons
// stand inside their group boxes.
constexpr int kLabelMarginUnits = 6;
// The gap a widened label leaves before the control on its right, in dialog units: the
// usual space between a label and its field.
constexpr int kLabelGapUnits = 3;

bool SameLines(const CRect& a, const CRect& b) { return a.top < b.bottom && b.top < a.bottom; }

// Pixels from the left edge of a dialog's control to the nearest control that starts right
// of it on the same lines (group boxes, which frame others, do not count), or to the client
// edge: the room a label may take when the platform's font is wider than the template's.
int RoomToTheRight(const Window& dialog, const Window& c) {
  int right = dialog.client.Width();
  for (const Window* other : dialog.children) {
    if (other == &c || other->Is(ControlKind::kGroupBox) || other->rect.left < c.rect.right)
      continue;
    if (SameLines(other->rect, c.rect)) right = std::min(right, other->rect.left);
  }
  return right - c.rect.left;
}

// Pixels a control's left edge may move left: up to `margin` from the nearest control that
// ends left of it on the same lines, from the frame of its group box, or from the dialog's
// edge.
int RoomToTheLeft(const Window& dialog, const Window& c, int margin) {
  const Window* box = FrameAround(dialog, c);
  int left = (box ? box->rect.left : 0) + margin;
  for (const Window* other : dialog.children) {
    if (other == &c || other->Is(ControlKind::kGroupBox) || other->rect.right > c.rect.left)
      continue;
    if (SameLines(other->rect, c.rect)) left = std::max(left, other->rect.right + margin);
  }
  return std::max(0, c.rect.left - left);
}

}  // namespace

// The platform's font may be wider than the one the template was laid out for, so each
// label takes the room its text needs as the platform measures it: first up to a gap
// before the next control on its right, then, for what is still missing, to the left,
// keeping a margin inside its group box. The labels that share its left edge in the same
// group box move with it, so that a column of labels stays one column.
void WindowSystem::WidenLabels(Window& dialog, BaseUnits base) {
  const int margin = PixelsX(kLabelMarginUnits, base), gap = PixelsX(kLabelGapUnits, base);
  struct Label {
    Window* window;
    int needed, roomLeft, shift;
  };
  std::vector<Label> labels;
  for (Window* w : dialog.children) {
    if (!w->Is(ControlKind::kLabel) || w->text.empty()) continue;
    const int needed = backend_.TextWidth(*w, w->text);
    const int missing = needed - std::max(w->rect.Width(), RoomToTheRight(dialog, *w) - gap);
    const int roomLeft = RoomToTheLeft(dialog, *w, margin);
    labels.push_back({w, needed, roomLeft, std::clamp(missing, 0, roomLeft)});
  }
  for (Label& label : labels)
    for (const Label& other : labels)
      if (other.window->rect.left == label.window->rect.left &&
          FrameAround(dialog, *other.window) == FrameAround(dialog, *label.window))
        label.shift = std::min(std::max(label.shift, other.shift), label.roomLeft);
  for (const Label& label : labels) {
    CRect& r = label.window->rect;
    const int rightLimit = r.left + RoomToTheRight(dialog, *label.window) - gap;
    const CRect widened{
        r.left - label.shift, r.top,
        std::max(r.right, std::min(r.left - label.shift + label.needed, rightLimit)), r.bottom};
    if (widened == r) continue;
    r = widened;
    backend_.Show(*label.window, Aspect::kPlace);
  }
}

}  // namespace winsys
