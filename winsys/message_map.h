// Message maps: static tables that bind messages, clicks and text changes to handlers. A
// class's table points to its base class's, so a message its own table does not handle
// falls through to the base, and in the end to the window system's default processing.
#pragma once

#include <variant>

#include "winsys/types.h"

namespace winsys {

class CCmdTarget;
class CDC;

// The handler shapes that the dialogs use.
using VoidHandler = void (CCmdTarget::*)();
using SysCommandHandler = void (CCmdTarget::*)(UINT, LPARAM);
using QueryIconHandler = HCURSOR (CCmdTarget::*)();
using CtlColorHandler = HBRUSH (CCmdTarget::*)(CDC*, UINT);
using Handler =
    std::variant<std::monostate, VoidHandler, SysCommandHandler, QueryIconHandler, CtlColorHandler>;

// One entry: a message, and for WM_COMMAND a notification code and control or command id.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  Handler pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;  // ends with an entry whose handler is empty
};

// The reflected colour query, as a child control receives it from its parent.
constexpr UINT WM_REFLECT_CTLCOLOR = WM_REFLECT_BASE + WM_CTLCOLOREDIT;

}  // namespace winsys

#define DECLARE_MESSAGE_MAP()                             \
 protected:                                               \
  static const ::winsys::AFX_MSGMAP* GetThisMessageMap(); \
  const ::winsys::AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                \
  const ::winsys::AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const ::winsys::AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                              \
    using TheBaseClass = baseClass;                                                           \
    static const ::winsys::AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                              \
  {                                                                                    \
    0, 0, 0, {}                                                                        \
  }                                                                                    \
  }                                                                                    \
  ;                                                                                    \
  static const ::winsys::AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                                         \
  }

#define WINSYS_HANDLER(type, member) \
  ::winsys::Handler(static_cast<::winsys::type>(&ThisClass::member))

#define ON_COMMAND(id, member) \
  {::winsys::WM_COMMAND, 0, static_cast<::winsys::UINT>(id), WINSYS_HANDLER(VoidHandler, member)},
#define ON_BN_CLICKED(id, member)                                               \
  {::winsys::WM_COMMAND, ::winsys::BN_CLICKED, static_cast<::winsys::UINT>(id), \
   WINSYS_HANDLER(VoidHandler, member)},
#define ON_EN_CHANGE(id, member)                                               \
  {::winsys::WM_COMMAND, ::winsys::EN_CHANGE, static_cast<::winsys::UINT>(id), \
   WINSYS_HANDLER(VoidHandler, member)},
#define ON_WM_SYSCOMMAND() \
  {::winsys::WM_SYSCOMMAND, 0, 0, WINSYS_HANDLER(SysCommandHandler, OnSysCommand)},
#define ON_WM_PAINT() {::winsys::WM_PAINT, 0, 0, WINSYS_HANDLER(VoidHandler, OnPaint)},
#define ON_WM_QUERYDRAGICON() \
  {::winsys::WM_QUERYDRAGICON, 0, 0, WINSYS_HANDLER(QueryIconHandler, OnQueryDragIcon)},
#define ON_WM_CTLCOLOR_REFLECT() \
  {::winsys::WM_REFLECT_CTLCOLOR, 0, 0, WINSYS_HANDLER(CtlColorHandler, CtlColor)},
