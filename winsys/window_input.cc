// The core's input side: what the person did, as the platform reports it, turned into the
// messages the dialog code receives; the tab walk, the default button and repainting.
#include <algorithm>

#include "winsys/window_system.h"

namespace winsys {

void WindowSystem::Notify(Window& control, UINT code) {
  if (control.parent == nullptr || control.parent->procedure == nullptr) return;
  control.parent->procedure->WindowProcedure(
      WM_COMMAND, MAKEWPARAM(static_cast<UINT>(control.control.id), code),
      reinterpret_cast<LPARAM>(control.handle()));
}

void WindowSystem::Typed(Window& edit, std::string text) {
  edit.ReplaceText({});  // erases the old text
  edit.text.swap(text);
  Notify(edit, EN_CHANGE);
}

void WindowSystem::Clicked(Window& control) {
  Window& dialog = *control.parent;
  if (control.Is(ControlKind::kRadioButton)) {
    // An auto radio button switches its group: from the WS_GROUP control before it up to
    // the next WS_GROUP control.
    auto& all = dialog.children;
    const auto at = std::find(all.begin(), all.end(), &control);
    auto first = at;
    while (first != all.begin() && !((*first)->control.style & WS_GROUP)) --first;
    auto last = at + 1;
    while (last != all.end() && !((*last)->control.style & WS_GROUP)) ++last;
    for (auto it = first; it != last; ++it) {
      if (!(*it)->Is(ControlKind::kRadioButton)) continue;
      (*it)->checked = *it == &control;
      backend_.Show(**it, Aspect::kCheck);
    }
  }
  if (control.Is(ControlKind::kRadioButton) || control.Is(ControlKind::kPushButton)) {
    Notify(control, BN_CLICKED);
  }
}

int WindowSystem::EnterId(const Window& dialog) const {
  const Window* focus = dialog.focus;
  if (focus && focus->Is(ControlKind::kPushButton) && focus->enabled) return focus->control.id;
  return DefaultId(dialog);
}

// Enter presses the button EnterId names, as a click on it would report it; a disabled one
// takes nothing. IDOK, where the dialog has no such button, is sent all the same.
void WindowSystem::PressEnter(Window& dialog) {
  const int id = EnterId(dialog);
  Window* button = Control(dialog, id);
  if (button != nullptr && !button->enabled) return;
  dialog.procedure->WindowProcedure(WM_COMMAND, MAKEWPARAM(static_cast<UINT>(id), BN_CLICKED),
                                    reinterpret_cast<LPARAM>(button ? button->handle() : nullptr));
}

void WindowSystem::PressKey(Window& dialog, DialogKey key) {
  switch (key) {
    case DialogKey::kEnter:
      return PressEnter(dialog);
    case DialogKey::kEscape:
      return Command(dialog, IDCANCEL, BN_CLICKED);
    case DialogKey::kTab:
    case DialogKey::kShiftTab:
      if (MoveFocus(dialog, key == DialogKey::kTab ? 1 : -1)) {
        backend_.Show(*dialog.focus, Aspect::kFocus);
        Reframe(dialog);
      }
      return;
    case DialogKey::kAltF4:
      return SystemCommand(dialog, SC_CLOSE);
    case DialogKey::kF1:
      return Command(dialog, static_cast<UINT>(ID_HELP));
  }
}

void WindowSystem::Command(Window& dialog, UINT id, UINT code) {
  Window* control = code == BN_CLICKED ? Control(dialog, static_cast<int>(id)) : nullptr;
  dialog.procedure->WindowProcedure(
      WM_COMMAND, MAKEWPARAM(id, code),
      reinterpret_cast<LPARAM>(control ? control->handle() : nullptr));
}

void WindowSystem::SystemCommand(Window& dialog, UINT command) {
  dialog.procedure->WindowProcedure(WM_SYSCOMMAND, command, 0);
}

void WindowSystem::FocusChanged(Window& control) {
  if (control.parent == nullptr || control.parent->focus == &control) return;
  control.parent->focus = &control;
  Reframe(*control.parent);
}

bool WindowSystem::MoveFocus(Window& dialog, int step) {
  const auto& all = dialog.children;
  const int count = static_cast<int>(all.size());
  int at = static_cast<int>(std::find(all.begin(), all.end(), dialog.focus) - all.begin());
  if (at == count) at = step > 0 ? -1 : count;
  for (int i = 1; i <= count; ++i) {
    Window* next = all[((at + step * i) % count + count) % count];
    if (next->TakesFocus() && (next->control.style & WS_TABSTOP)) {
      dialog.focus = next;
      return true;
    }
  }
  return false;
}

// Every window marked for repainting is painted once: a dialog gets WM_PAINT; an edit
// control's parent is asked its colours first, and the answer is kept and shown.
void WindowSystem::Repaint() {
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    Window& window = *windows_[i];
    if (!window.dirty) continue;
    window.dirty = false;
    if (backend_.RepaintNative(window)) continue;
    if (window.isDialog) {
      if (window.procedure) window.procedure->WindowProcedure(WM_PAINT, 0, 0);
      continue;
    }
    if (!window.Is(ControlKind::kEdit) || window.parent == nullptr || !window.parent->procedure)
      continue;
    ColourQuery(window);
    backend_.Show(window, Aspect::kColours);
  }
}

const Appearance& WindowSystem::ColourQuery(Window& edit) {
  Appearance& shown = edit.shown;
  if (!edit.Is(ControlKind::kEdit) || edit.parent == nullptr || !edit.parent->procedure)
    return shown;
  DeviceContext dc;
  const UINT query = edit.ReadOnly() ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  const auto* brush = reinterpret_cast<HBRUSH>(edit.parent->procedure->WindowProcedure(
      query, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(edit.handle())));
  shown.defaultColours = brush == nullptr;
  shown.text = brush ? dc.textColor : RGB(0, 0, 0);
  shown.background = brush ? dc.bkColor : RGB(255, 255, 255);
  shown.brush = brush ? brush->color : RGB(255, 255, 255);
  if (watcher_) watcher_->EditPainted(edit);
  return shown;
}

}  // namespace winsys
