// The ancestor of the character document: its list of view windows (at
// most 11), the editing record it owns and its start values, and the
// broadcasts to the views.
#pragma once

#include "common/edit_record.h"
#include "font/font_document.h"

#include <array>
#include <cstdint>
#include <memory>

constexpr int MAX_DOCUMENT_VIEWS = 11;

class DocumentBase : public FontDocument {
  public:
    DocumentBase();
    ~DocumentBase() override;
    DocumentBase(const DocumentBase&) = delete;
    DocumentBase& operator=(const DocumentBase&) = delete;

    // Start values of a new record (flags, step names, zoom, scroll origin,
    // hinting defaults, extents).
    virtual void InitEditRecord();
    EditRecord* GetEditRecord() override { return Record.get(); }
    int GetViewCount() const { return ViewCount; }
    // The extent box to empty.
    virtual void ResetExtents();
    // Last to first, every view but `keep` is asked to close (WM_CLOSE); a
    // view still there afterwards refused: -1, the rest stay open.
    int CloseOtherViews(HWND keep) override;
    // `message` (wParam 0, lParam 0) to `first`, then to the other views in order.
    virtual void BroadcastToViewsFrom(UINT message, HWND first);
    virtual void BroadcastToViews(UINT message);
    virtual void BroadcastToOtherViews(UINT message, HWND except);
    // Appends a view; -1 when it is listed already or the list is full.
    virtual int AttachViewWindow(HWND view);
    // Removes a view and renumbers the rest; -1 when it is not listed.
    virtual int DetachViewWindow(HWND view);
    // One view gets number 0, several their places 1..n (UM_SETVIEWNUMBER).
    virtual void RenumberViews();
    HWND FirstWindow() override { return ViewCount > 0 ? Views[0] : 0; }

    std::array<HWND, MAX_DOCUMENT_VIEWS> Views{};
    int16_t ViewCount = 0;
    std::unique_ptr<EditRecord> Record; // made by the constructor, freed by the destructor
};
