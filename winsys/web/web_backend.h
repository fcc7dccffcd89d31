// The window-system backend in a web page, on WebAssembly: each dialog an element of the
// page laid out from its template, each control an element of its kind (an input, a
// button, radio inputs named by their group, a fieldset for a group box, a label tied to
// its field), the menu bar, the status bar and the message boxes as modal layers of the
// page. The page's side is page.js, which makes and changes the elements when this side
// asks and queues the person's input as events.
//
// A browser's event loop cannot block, so the modal runs suspend instead (Asyncify): the
// run waits for the page's next event, which resumes it, and handles it here, on the dialog
// code's own stack, so that a handler's message boxes run one after another inside it as on
// every other platform. Where the browser's input elements differ from the window system
// the dialog code is written for, the rules of platform_rules.h are applied here:
//
// - the dialog keys reach the core (WindowSystem::PressKey), the page keeps its own
//   handling of them out; which key is one is asked of DialogKeyFor as the key goes down;
// - a paste keeps its first line and what fits the limit, and under ES_UPPERCASE typed and
//   pasted letters become capitals;
// - a title bar of the page's own carries the caption, the icon and the close box, which
//   gives the dialog's Close system command; there is no system menu.
//
// Dialog units come from the dialog font's measures in the page's own font (a sans-serif
// at the template's size).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "winsys/backend.h"
#include "winsys/window_system.h"

namespace winsys::web {

class WebBackend final : public Backend {
 public:
  // Its window system becomes the process's for the backend's lifetime.
  WebBackend();
  ~WebBackend() override;

  // The number of a window's element in the page (its data-bw attribute), for a reader of
  // the page; 0 for none.
  static int ElementOf(const Window& window);
  // Called each time a modal run is about to wait with no event queued: the tests' person
  // takes a turn there, on the dialog code's own stack, as a person's input would come.
  void WhenWaiting(std::function<void()> turn) { waiting_ = std::move(turn); }
  // Handles every event the page has queued, without waiting for more.
  void HandleQueuedEvents();
  // The page says that the program has ended and offers to start it again.
  void SayEnded();

  struct Element;

 private:
  BaseUnits DialogBaseUnits(const FontTemplate& font) override;
  int TextWidth(const Window& control, std::string_view text) override;
  CRect WorkArea() override;
  bool CreateNative(Window& dialog, const DialogTemplate& from) override;
  void DestroyNative(Window& dialog) override;
  bool CreateNativeStatusBar(Window& bar) override;
  void Show(Window& window, Aspect aspect) override;
  void ScheduleRepaint() override { repaintPending_ = true; }
  void RunModal(Window& dialog) override;
  int RunMessageBox(const MessageBoxRecord& box, Window* owner) override;

  // Waits for the page's next event and handles it (or gives the turn to WhenWaiting's
  // hook), then answers the repaint requests.
  void HandleNextEvent();
  void HandleEvent();
  void Dispatch(int kind, Window* window, int value, std::string& text, int start, int end);
  void Paste(Window& edit, std::string_view clipboard, int start, int end);
  void TypedInto(Window& edit, std::string text);

  Element& Make(Window* window);
  void CreateControl(const Window& dialog, Window& control, int group);
  void ShowEnabled(Window& window);
  void ShowColours(Window& edit);
  void ShowIcon(Window& dialog);
  void ShowPanes(Window& bar);

  WindowSystem core_{*this};
  std::map<int, std::unique_ptr<Element>> elements_;  // by the page's number
  int nextElement_ = 1;
  int openBox_ = 0;  // the page's number of the box open, 0 for none
  bool repaintPending_ = false;
  std::function<void()> waiting_;
};

}  // namespace winsys::web
