// The names a screen reader gives the controls that have no text of their own: a field
// is named by its label, an error line by its field's label, an icon by its dialog. Also
// which error line speaks of which field, and the order in which a reader meets them.
#include <algorithm>
#include <string>
#include <vector>

#include "winsys/window_system.h"

namespace winsys {
namespace {

// The edit right above `c` that shares its columns, if any.
const Window* FieldAbove(const Window& dialog, const Window& c) {
  const Window* found = nullptr;
  for (const Window* edit : dialog.children) {
    if (!edit->Is(ControlKind::kEdit) || edit == &c || edit->rect.bottom > c.rect.top) continue;
    if (edit->rect.right <= c.rect.left || edit->rect.left >= c.rect.right) continue;
    if (found == nullptr || edit->rect.bottom > found->rect.bottom) found = edit;
  }
  return found;
}

std::string WithoutMnemonic(std::string text) {
  std::erase(text, '&');
  return text;
}

// An error line: a read-only edit with no label of its own.
bool IsErrorLine(const Window& dialog, const Window& c) {
  return c.Is(ControlKind::kEdit) && c.ReadOnly() && LabelBefore(dialog, c) == nullptr;
}

}  // namespace

std::string AccessibleName(const Window& dialog, const Window& c) {
  if (c.Is(ControlKind::kIcon)) return dialog.text + " icon";
  if (!c.Is(ControlKind::kEdit)) return "";
  if (const Window* label = LabelBefore(dialog, c)) return WithoutMnemonic(label->text);
  if (const Window* field = FieldAbove(dialog, c); field && IsErrorLine(dialog, c))
    if (const Window* fieldLabel = LabelBefore(dialog, *field))
      return WithoutMnemonic(fieldLabel->text) + " error";
  return "";
}

const Window* ErrorLineOf(const Window& dialog, const Window& field) {
  if (!field.Is(ControlKind::kEdit) || field.ReadOnly()) return nullptr;
  for (const Window* line : dialog.children)
    if (IsErrorLine(dialog, *line) && FieldAbove(dialog, *line) == &field) return line;
  return nullptr;
}

std::vector<Window*> InReadingOrder(const Window& dialog) {
  std::vector<Window*> order(dialog.children.begin(), dialog.children.end());
  std::stable_sort(order.begin(), order.end(),
                   [](const Window* a, const Window* b) { return a->rect.top < b->rect.top; });
  // A line is the controls that begin above the middle of its first one; each line is read
  // from left to right.
  for (auto line = order.begin(); line != order.end();) {
    const int middle = ((*line)->rect.top + (*line)->rect.bottom) / 2;
    const auto end = std::find_if(std::next(line), order.end(),
                                  [&](const Window* w) { return w->rect.top >= middle; });
    std::stable_sort(line, end,
                     [](const Window* a, const Window* b) { return a->rect.left < b->rect.left; });
    line = end;
  }
  return order;
}

}  // namespace winsys
