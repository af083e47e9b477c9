// What the picture reader targets share: the input written to a file (the
// readers take paths), a layer on the headless screen, boxes answered.
#pragma once

#include "common/edit_record.h"
#include "exchange/bitmap_readers.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/user/modal.h"

#include <cstdio>
#include <string>
#include <unistd.h>

// Font lookups for the message boxes keep fontconfig's caches to the end.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libSDL2\n";
}

inline int FuzzPictureReader(const uint8_t* data, size_t size, const char* extension,
                             int (*reader)(ReaderHost, const std::string&)) {
    static bool ready = [reader] {
        platform::UseHeadlessBackend(640, 480);
        // A first refusal loads the message box's fonts, whose caches
        // fontconfig keeps: later inputs then allocate nothing that stays,
        // and the leak check after each input has nothing to look for.
        platform::test::AnswerMessageBox("", IDOK);
        EditRecord record;
        BackgroundLayer layer(record, nullptr);
        reader(ReaderHost{layer}, "/nonexistent/picture");
        platform::ClearModalResponders();
        platform::test::ClearMessageBoxRecords();
        return true;
    }();
    (void)ready;
    std::string path = "/tmp/tessaril-fuzz-" + std::to_string(getpid()) + extension;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    platform::test::AnswerMessageBox("", IDOK);
    EditRecord record;
    BackgroundLayer layer(record, nullptr);
    reader(ReaderHost{layer}, path);
    platform::ClearModalResponders();
    platform::test::ClearMessageBoxRecords();
    std::remove(path.c_str());
    return 0;
}
