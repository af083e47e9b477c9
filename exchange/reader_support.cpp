/*
 * Reads a whole file into memory under a size limit, shows a reader's failures, and runs the
 * status text and progress box of one read. The size check comes before any memory is taken, so an
 * oversized file costs nothing. A ReadProgress object puts up the text and, when it has a parent
 * dialog, the box; Step reports a cancel, and the destructor takes both down, even on an early
 * return.
 */
#include "exchange/reader_support.h"

#include "common/edit_record.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/progress_dialog.h"
#include "common/text_routines.h"
#include "exchange/background_layer.h"
#include "platform/dialogs.h"
#include "platform/user.h"

#include <fstream>

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit,
                   bool* tooLarge) {
    if (tooLarge)
        *tooLarge = false;
    // Opening at the end lets tellg give the size; seekg must go back to 0 before the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    if (static_cast<uint64_t>(size) > limit) {
        if (tooLarge)
            *tooLarge = true;
        return false;
    }
    // An empty file ends as an empty vector and true.
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

void ShowReaderText(owl::Window* dialog, const std::string& text) {
    BWCCMessageBox(dialog ? dialog->Handle() : 0, text.c_str(), MessageCaption,
                   MB_OK | MB_ICONEXCLAMATION);
}

void ShowReaderMessage(owl::Window* dialog, UINT id) {
    ShowReaderText(dialog, LoadText(id));
}

namespace {
void SendLayerStatus(BackgroundLayer& layer, const char* text) {
    if (layer.Record && layer.Record->OwnerWindow)
        SendMessage(layer.Record->OwnerWindow, UM_STATUSHELP, 1, reinterpret_cast<LPARAM>(text));
}
} // namespace

ReadProgress::ReadProgress(BackgroundLayer& layer, owl::Window* dialog, UINT statusId)
    : layer_(layer) {
    std::string status = LoadText(statusId);
    SendLayerStatus(layer_, status.c_str());
    if (dialog) {
        box_ = new ProgressDialog(dialog, "BREAK", nullptr);
        if (box_->Create()) {
            ShowWindow(box_->Handle(), SW_SHOWNORMAL);
        } else {
            // Without a window box_ goes back to null, so Step keeps returning true and the read
            // runs on without a cancel button.
            delete box_;
            box_ = nullptr;
        }
    }
}

ReadProgress::~ReadProgress() {
    if (box_) {
        box_->Destroy();
        delete box_;
    }
    SendLayerStatus(layer_, "");
}

bool ReadProgress::Step(int percent) {
    if (!box_)
        return true;
    if (ProgressAborted(box_))
        return false;
    box_->SetProgress(percent);
    return true;
}
