// The document's view list, its record's start values and the broadcasts.
#include "document/document_base.h"

#include "common/private_messages.h"
#include "common/settings_record.h"
#include "platform/user.h"

#include <algorithm>

namespace {
constexpr double kStandardZoom = 1.55; // the zoom of the standard view
} // namespace

DocumentBase::DocumentBase() : Record(std::make_unique<EditRecord>()) {}

DocumentBase::~DocumentBase() = default;

void DocumentBase::InitEditRecord() {
    EditRecord& r = *Record;
    r.CharacterLoaded = 0;
    r.CharacterModified = 0;
    r.UndoAvailable = 0;
    r.RedoAvailable = 0;
    r.UndoStepName = "Not possible";
    r.RedoStepName = "Not possible";
    r.IsStandardMatrix = 1;
    r.FillMode = AppSettings ? AppSettings->FillModeOn : 0;
    r.CharacterName.clear();
    r.FontBBox = BoxI16{-100, 900, 1000, -300};
    r.CommandList.clear();
    r.DisplayList.clear();
    r.DrawingList.clear();
    r.AuxiliaryList.clear();
    r.ZoomFactor = kStandardZoom;
    r.ScrollOrigin = PointI16{r.BBoxCentreX, r.BBoxCentreY};
    r.HintingBlock = HintingValues{};
    r.HTempGuides = TempGuideList{};
    r.VTempGuides = TempGuideList{};
    r.Untitled = 0;
    r.IsCompositeFlag = 0;
    ResetExtents();
}

void DocumentBase::ResetExtents() {
    Record->ExtentBox =
        BoxI16{EXTENT_EMPTY_LEFT, EXTENT_EMPTY_TOP, EXTENT_EMPTY_RIGHT, EXTENT_EMPTY_BOTTOM};
}

int DocumentBase::CloseOtherViews(HWND keep) {
    // A closing view detaches itself from the list: walk a copy.
    std::array<HWND, MAX_DOCUMENT_VIEWS> views = Views;
    for (int i = ViewCount - 1; i >= 0; --i) {
        HWND v = views[static_cast<size_t>(i)];
        if (v == keep || !IsWindow(v))
            continue;
        SendMessage(v, WM_CLOSE, 0, 0);
        if (IsWindow(v))
            return -1; // it refused
    }
    return 0;
}

void DocumentBase::BroadcastToViewsFrom(UINT message, HWND first) {
    if (first)
        SendMessage(first, message, 0, 0);
    std::array<HWND, MAX_DOCUMENT_VIEWS> views = Views;
    for (int i = 0; i < ViewCount; ++i)
        if (views[static_cast<size_t>(i)] != first)
            SendMessage(views[static_cast<size_t>(i)], message, 0, 0);
}

void DocumentBase::BroadcastToViews(UINT message) {
    std::array<HWND, MAX_DOCUMENT_VIEWS> views = Views;
    for (int i = 0; i < ViewCount; ++i)
        SendMessage(views[static_cast<size_t>(i)], message, 0, 0);
}

void DocumentBase::BroadcastToOtherViews(UINT message, HWND except) {
    std::array<HWND, MAX_DOCUMENT_VIEWS> views = Views;
    for (int i = 0; i < ViewCount; ++i)
        if (views[static_cast<size_t>(i)] != except)
            SendMessage(views[static_cast<size_t>(i)], message, 0, 0);
}

int DocumentBase::AttachViewWindow(HWND view) {
    auto end = Views.begin() + ViewCount;
    if (!view || std::find(Views.begin(), end, view) != end || ViewCount >= MAX_DOCUMENT_VIEWS)
        return -1;
    Views[static_cast<size_t>(ViewCount++)] = view;
    return 0;
}

int DocumentBase::DetachViewWindow(HWND view) {
    auto end = Views.begin() + ViewCount;
    auto it = std::find(Views.begin(), end, view);
    if (it == end)
        return -1;
    std::move(it + 1, end, it);
    --ViewCount;
    Views[static_cast<size_t>(ViewCount)] = 0;
    RenumberViews();
    return 0;
}

void DocumentBase::RenumberViews() {
    if (ViewCount == 1) {
        SendMessage(Views[0], UM_SETVIEWNUMBER, 0, 0);
        return;
    }
    for (int i = 0; i < ViewCount; ++i)
        SendMessage(Views[static_cast<size_t>(i)], UM_SETVIEWNUMBER, static_cast<WPARAM>(i + 1), 0);
}
