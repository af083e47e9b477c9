// The character document's path operations: the loaded character, the
// font and the document's undo history handed to the operations.
#include "document/char_document.h"
#include "document/drawn_paths.h"
#include "document/path_editing.h"

int CharDocument::RemoveOverlaps(HWND window) {
    if (!History)
        return -1;
    return ::RemoveOverlaps(*Record, Font, *History, window);
}

int CharDocument::CutWithKnife(HWND window, const ShapePath& path) {
    if (!History)
        return -1;
    return ::CutWithKnife(*Record, Font, *History, window, path);
}

int CharDocument::FinishDrawnPath(const ShapePath& path) {
    return ::FinishDrawnPath(*Record, path);
}

int CharDocument::InsertRectangle(ShapePath& path, HWND parent) {
    return ::InsertRectangle(*Record, Font, path, parent);
}

int CharDocument::InsertEllipse(ShapePath& path, HWND parent) {
    return ::InsertEllipse(*Record, Font, path, parent);
}
