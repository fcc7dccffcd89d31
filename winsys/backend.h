// What a platform adds to the shared core (window_system.h): native windows for the core's
// window records, their modal loops and message boxes, and the platform's measures. The
// core keeps every window's state and applies the rules that bind on every platform; it
// calls these hooks so that the platform shows the state, and the platform reports the
// person's input back through the core's input functions.
//
// Where a platform has nothing to do, the default body does nothing: an in-memory model
// overrides little, a real toolkit more.
//
// The contract, for whoever writes a backend:
// - Geometry. The core lays out every control from the template in pixels of the dialog
//   font's base units (DialogBaseUnits) before CreateNative. After CreateNative,
//   `dialog.rect` is the outer rectangle (frame, title bar and menu bar included) with its
//   top left at the screen's, `dialog.client` the client area from (0, 0), and each
//   control's `rect` where the platform put it, in client pixels: a platform whose dialog
//   manager lays out a template itself writes its own rectangles back. The core then widens
//   the labels (TextWidth) and places the dialog (WorkArea, WindowRect), each change
//   through Show(kPlace).
// - Ownership. `Window::native` is the backend's own object, which only the backend reads
//   or frees: made by CreateNative (the dialog and its controls) and CreateNativeStatusBar,
//   gone with DestroyNative, after which the core drops the records. The core compares
//   natives by identity, never more.
// - Texts. Show(kText) sets a text the program set; the core itself tells the program of
//   the change (at once, before the setter returns). A backend therefore reports no change
//   notification of its own for a text it sets: it reports the person's typing alone
//   (WindowSystem::Typed, with the whole new text), and clicks, commands, the focus moved
//   by the person (FocusChanged) and a frame learnt late (FrameKnown) the same way.
// - Keys. The keys of a dialog (Enter, Esc, Tab, Shift+Tab, F1, Alt+F4) are the core's:
//   a backend translates its platform's key events for a dialog of ours into
//   WindowSystem::PressKey and keeps its toolkit's own handling of them out. The core then
//   moves the focus through Show(kFocus) and the default frame through Show(kDefaultFrame),
//   which draws it on the button WindowSystem::EnterId names, and on no other.
// - Repaints. The core asks for the repaint of an edit whose colours may have changed
//   (WindowSystem::Repaint) once the current input has been handled: ScheduleRepaint tells
//   the platform to call Repaint from its loop; RepaintNative lets a platform that paints
//   its own windows ask the colours (ColourQuery) as it paints them.
// - Resources. Dialog templates, menus and strings are the core's tables. An icon is its
//   resource id and its images' sizes; `IconResource.picture` is the logical name of its
//   pictures, the files ui/icons/NAME-SIZE.png, which a toolkit that draws them finds its
//   own way (Qt as the resources ":/icons/NAME-SIZE.png"). A platform with resources of its
//   own loads the icon by id from the executable.
#pragma once

#include <string>

#include "winsys/gdi_objects.h"
#include "winsys/templates.h"
#include "winsys/types.h"

namespace winsys {

struct Window;
struct MessageBoxRecord;

// The average character width and the height of a dialog font, in pixels: the base of
// dialog units (a horizontal unit is x / 4, a vertical unit y / 8).
struct BaseUnits {
  int x, y;
};

// The base units as the dialog manager takes them from a font's measures: the average width
// of the 52 letters A-Z and a-z (from their total width, rounded), and the font's height.
constexpr BaseUnits BaseUnitsOf(int widthOfTheLetters, int height) {
  return {(widthOfTheLetters / 26 + 1) / 2, height};
}

// Dialog units in pixels, rounded as the dialog manager rounds them.
constexpr int PixelsX(int units, BaseUnits base) { return (units * base.x + 2) / 4; }
constexpr int PixelsY(int units, BaseUnits base) { return (units * base.y + 4) / 8; }
inline constexpr char kBaseUnitLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// What of a window the core has changed.
enum class Aspect {
  kText,           // its text (a dialog: its caption)
  kEnabled,        // enabled or disabled
  kCheck,          // a button's check
  kLimit,          // an edit's limit
  kFocus,          // the program or a Tab key gave it the focus (an edit's text selected)
  kDefaultButton,  // a dialog's default button, as the program named it (SetDefID)
  kDefaultFrame,   // a dialog's default frame: on the push button EnterId names
  kColours,        // an edit's colours, as its parent's colour query answered
  kPlace,          // a dialog moved, a status bar laid out
  kIcon,           // a dialog's icons
  kPanes,          // a status bar's panes
  kSystemMenu,     // a dialog's system menu: an item appended (the last)
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Measures.
  virtual BaseUnits DialogBaseUnits(const FontTemplate& font) = 0;
  virtual CRect WorkArea() = 0;  // the screen less its task bars, in pixels
  // The width in pixels of `text` as `control` draws it, in its own font.
  virtual int TextWidth(const Window& control, std::string_view text) = 0;
  virtual int SystemMetric(int index) {
    return index == SM_CXICON || index == SM_CYICON ? kStandardIconSize : 0;
  }

  // Native windows. CreateNative makes the dialog's window and its controls from the
  // records the core has laid out (rectangles in pixels), hidden, and sets the dialog's
  // outer rectangle (frame, title bar and menu bar included) at the top left of the screen.
  // False when the platform cannot make it: the core then makes no window.
  virtual bool CreateNative(Window& dialog, const DialogTemplate& from) = 0;
  virtual void DestroyNative(Window&) {}
  // Sets the bar's height in its rectangle; false when the bar cannot be made.
  virtual bool CreateNativeStatusBar(Window& bar) = 0;
  virtual bool HasSystemMenu() const { return false; }

  // The core changed one aspect of a window's state; the platform shows it.
  virtual void Show(Window&, Aspect) {}
  virtual bool IsIconic(const Window&) { return false; }
  virtual CRect WindowRect(const Window& dialog);  // where it is now; the record's by default
  virtual CRect ClientRect(const Window& dialog);  // its client area now (small while iconic)
  // Answer the pending repaint requests (WindowSystem::Repaint) once the current message has
  // been handled; a platform that repaints after every input of its own needs nothing.
  virtual void ScheduleRepaint() {}
  // A platform that paints its windows itself, and asks for an edit's colours as it paints
  // (WindowSystem::ColourQuery), takes a repaint request here and returns true; by default
  // the core asks the colours at once and shows them.
  virtual bool RepaintNative(Window&) { return false; }

  // Modal runs. RunModal shows the dialog and returns only once the core has ended it
  // (EndModal tells the platform to leave its loop); RunMessageBox shows a box and returns
  // only once the person has answered it, with the answer. Both block in the dialog code's
  // view: the code after DoModal or MessageBox runs when the dialog or box has ended, and a
  // handler may show boxes one after another (OnCalculate does). Meanwhile the platform
  // keeps handling input, so that the core's handlers run inside the call, nested.
  //
  // A platform whose event loop cannot block (a browser's) keeps the contract by
  // suspending the caller's stack instead: the call yields to the platform's loop and
  // resumes, with the answer, when the dialog or box ends (Emscripten's Asyncify does so
  // for WebAssembly). What it must not do is return early with a guessed answer, or end
  // the dialog from the platform's side: only the dialog code ends a dialog.
  virtual void RunModal(Window& dialog) = 0;
  virtual void EndModal(Window&) {}
  virtual int RunMessageBox(const MessageBoxRecord& box, Window* owner) = 0;

  // Graphics: brushes, and the painting of a minimised window's icon.
  virtual HBRUSH CreateBrush(COLORREF color) { return new BrushObject{color}; }
  virtual void DeleteBrush(HBRUSH brush) { delete brush; }
  virtual void EraseIconBackground(Window&, HDC) {}
  virtual void DrawIcon(HDC, int /*x*/, int /*y*/, HICON) {}

 protected:
  Backend() = default;
};

}  // namespace winsys
