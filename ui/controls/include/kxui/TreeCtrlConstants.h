// The numbers of the tree control's interface: window and control style
// bits, notification mask bits and codes, item states, expand actions,
// hit-test flags and the identifiers of the control and its parts.
#pragma once

#include "platform/types.h"

namespace kx::ui {

// Tree-view window style bits.
constexpr DWORD TVS_HASBUTTONS = 0x1;
constexpr DWORD TVS_HASLINES = 0x2;
constexpr DWORD TVS_LINESATROOT = 0x4;
constexpr DWORD TVS_EDITLABELS = 0x8;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x10;

// Control style bits (ModifyStyle).
constexpr DWORD KXTVS_ROWSELECTFROMEDGE = 0x1;
constexpr DWORD KXTVS_ROWSELECT = 0x2;
constexpr DWORD KXTVS_LABELTOEND = 0x4;
constexpr DWORD KXTVS_CASCADEMARKS = 0x8;
constexpr DWORD KXTVS_SELECTRIGHT = 0x10;
constexpr DWORD KXTVS_SELECTINCOLUMNS = 0x20;
constexpr DWORD KXTVS_SELECTINDENT = 0x40;
constexpr DWORD KXTVS_PLAINFILLER = 0x100;
constexpr DWORD KXTVS_CELLSELECT = 0x200;
constexpr DWORD KXTVS_ROWFRAMEFROMEDGE = 0x400;
constexpr DWORD KXTVS_ROWFRAME = 0x800;
constexpr DWORD KXTVS_ROWFRAMEFROMTEXT = 0x1000;
constexpr DWORD KXTVS_FOCUSFRAME = 0x2000;
constexpr DWORD KXTVS_FOCUSRECT = 0x4000;
constexpr DWORD KXTVS_COLUMNS = 0x10000;
constexpr DWORD KXTVS_HEADER = 0x20000;
constexpr DWORD KXTVS_COLUMNLINES = 0x40000;
constexpr DWORD KXTVS_RESIZECOLUMNS = 0x80000;
constexpr DWORD KXTVS_HSCROLLALWAYS = 0x1000000;
constexpr DWORD KXTVS_NOHSCROLL = 0x2000000;
constexpr DWORD KXTVS_VSCROLLALWAYS = 0x4000000;
constexpr DWORD KXTVS_NOVSCROLL = 0x8000000;
constexpr DWORD KXTVS_EDITCELLS = 0x10000000;
constexpr DWORD KXTVS_NOTOOLTIPS = 0x20000000;

// Notification mask bits (ModifyExStyle).
constexpr DWORD KXTVN_MASK_ITEMEXPANDING = 0x1;
constexpr DWORD KXTVN_MASK_ITEMEXPANDED = 0x2;
constexpr DWORD KXTVN_MASK_SELCHANGING = 0x4;
constexpr DWORD KXTVN_MASK_SELCHANGED = 0x8;
constexpr DWORD KXTVN_MASK_DELETEITEM = 0x10;
constexpr DWORD KXTVN_MASK_ITEMCOLORS = 0x20;
constexpr DWORD KXTVN_MASK_CELLCOLORS = 0x40;
constexpr DWORD KXTVN_MASK_TOPINDEX = 0x80;
constexpr DWORD KXTVN_MASK_ENSUREVISIBLE = 0x100;
constexpr DWORD KXTVN_MASK_BEGINLABELEDIT = 0x200;
constexpr DWORD KXTVN_MASK_ENDLABELEDIT = 0x400;
constexpr DWORD KXTVN_MASK_COLUMNWIDTH = 0x800;

// Notification codes.
constexpr int TVN_SELCHANGING = -401;
constexpr int TVN_SELCHANGED = -402;
constexpr int TVN_ITEMEXPANDING = -405;
constexpr int TVN_ITEMEXPANDED = -406;
constexpr int TVN_BEGINDRAG = -407;
constexpr int TVN_BEGINRDRAG = -408;
constexpr int TVN_DELETEITEM = -409;
constexpr int TVN_BEGINLABELEDIT = -410;
constexpr int TVN_ENDLABELEDIT = -411;
constexpr int KXTVN_COLUMNWIDTH = -495;
constexpr int KXTVN_ENSUREVISIBLE = -496;
constexpr int KXTVN_TOPINDEX = -497;
constexpr int KXTVN_ITEMCOLORS = -498;

// Item state bits.
constexpr UINT TVIS_FOCUSED = 0x1;
constexpr UINT TVIS_SELECTED = 0x2;
constexpr UINT TVIS_EXPANDED = 0x20;
constexpr UINT TVIS_OVERLAYMASK = 0xF00;

// Expand actions.
constexpr UINT TVE_COLLAPSE = 1;
constexpr UINT TVE_EXPAND = 2;

// Hit-test flags.
constexpr UINT TVHT_NOWHERE = 0;
constexpr UINT TVHT_ONITEMICON = 0x2;
constexpr UINT TVHT_ONITEMLABEL = 0x4;
constexpr UINT TVHT_ONITEMSTATEICON = 0x40;
constexpr UINT TVHT_ONITEMBUTTON = 0x10;
constexpr UINT TVHT_TORIGHT = 0x400;
constexpr UINT TVHT_TOLEFT = 0x800;

// The control identifier of the view's control and of the header.
constexpr int kTreeViewControlId = 1891;
constexpr int kTreeHeaderId = 101;
constexpr int kLabelEditorId = 919;
constexpr UINT kLabelEditTimer = 1348;
constexpr int kLabelEditDelayMs = 512;

}  // namespace kx::ui
