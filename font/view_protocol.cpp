// The font's side of the view protocol: the table of attached character
// documents, the copy of font-level data between their records, and the
// calls that make them save, rebuild, redraw or close.
#include "font/type1_font.h"

#include "common/private_messages.h"
#include "platform/user.h"

#include <algorithm>
#include <cstring>

namespace {

// The kerning window learns of changed glyphs through its link when it
// gave one, otherwise by message.
void TellKernWindowGlyphsChanged(Type1Font& font) {
    // A font whose kerning window isn't open returns here, so callers can report changed glyphs
    // without checking for it first.
    if (!font.KernWindowOpen)
        return;
    if (font.KernWindow)
        font.KernWindow->KernRefresh();
    else if (IsWindow(font.KernWindowHandle))
        SendMessage(font.KernWindowHandle, UM_KERNREFRESH, 0, 0);
}

// Runs when DetachView removes the last document. It reaches the window the same way as the
// refresh above, through its link first, then by message; IsWindow skips a handle whose window is
// already gone.
void CloseKernWindow(Type1Font& font) {
    if (!font.KernWindowOpen)
        return;
    if (font.KernWindow)
        font.KernWindow->CloseKernWindow();
    else if (IsWindow(font.KernWindowHandle))
        SendMessage(font.KernWindowHandle, WM_CLOSE, 0, 0);
}

// Copies one field at a time because the records also hold data of their own character: a field
// not listed here keeps the target's value. A new font-level field must be added to this list, or
// the other documents go on showing its old value after PropagateFontInfo.
void CopyFontLevelFields(const EditRecord& from, EditRecord& to) {
    to.OwnerWindow = from.OwnerWindow;
    to.GlyphRDToken = from.GlyphRDToken;
    to.GlyphNDToken = from.GlyphNDToken;
    to.SubrRDToken = from.SubrRDToken;
    to.SubrNPToken = from.SubrNPToken;
    to.RunInputProgram = from.RunInputProgram;
    to.PfbPath = from.PfbPath;
    to.PfmPath = from.PfmPath;
    to.FontNameText = from.FontNameText;
    to.FontBBox = from.FontBBox;
    to.FontBBoxCopy = from.FontBBoxCopy;
    to.GuideHeights = from.GuideHeights;
    to.HTempGuides = from.HTempGuides;
    to.VTempGuides = from.VTempGuides;
    std::copy(from.FontMatrix, from.FontMatrix + 6, to.FontMatrix);
    std::copy(from.FontMatrixCopy, from.FontMatrixCopy + 6, to.FontMatrixCopy);
    std::copy(from.MatrixPermille, from.MatrixPermille + 6, to.MatrixPermille);
    std::copy(from.MatrixPermilleCopy, from.MatrixPermilleCopy + 6, to.MatrixPermilleCopy);
    to.IsStandardMatrix = from.IsStandardMatrix;
    to.DocumentTitle = from.DocumentTitle;
    to.PfmPathText = from.PfmPathText;
    to.FontNameString = from.FontNameString;
    std::memcpy(to.PfmHeader, from.PfmHeader, sizeof to.PfmHeader);
    std::memcpy(to.PfmExtension, from.PfmExtension, sizeof to.PfmExtension);
    std::memcpy(to.PfmExtTextMetric, from.PfmExtTextMetric, sizeof to.PfmExtTextMetric);
    to.PfmKernBuffer = from.PfmKernBuffer; // one buffer, shared
    std::memcpy(to.PfmNameBlock, from.PfmNameBlock, sizeof to.PfmNameBlock);
    to.FaceName = from.FaceName;
    to.PostScriptName = from.PostScriptName;
    to.NameBlockLength = from.NameBlockLength;
    to.FaceNameLength = from.FaceNameLength;
    to.FontNameLength = from.FontNameLength;
    to.KernByteCount = from.KernByteCount;
    std::copy(from.CharWidths, from.CharWidths + 256, to.CharWidths);
    to.FontEncoding = from.FontEncoding;
    to.LoadedEncoding = from.LoadedEncoding;
    to.KernLeftGlyph = from.KernLeftGlyph;
    to.KernRightGlyph = from.KernRightGlyph;
    to.HintingBlock = from.HintingBlock;
    to.SubrScratchBlock = from.SubrScratchBlock;
    to.LastSubrNumber = from.LastSubrNumber;
    to.BBoxCentreX = from.BBoxCentreX;
    to.BBoxCentreY = from.BBoxCentreY;
    to.ChosenCharacterName = from.ChosenCharacterName;
}

} // namespace

// Returns -1 for a null document, one already in the table, or a full table. Entries 0 to
// AttachedViewCount - 1 are in use, without holes, in the order they were attached.
int Type1Font::AttachView(FontDocument* document) {
    int result = -1;
    if (document && IndexOfView(document) < 0 && AttachedViewCount < MAX_FONT_VIEWS) {
        Views[static_cast<size_t>(AttachedViewCount)] = FontViewEntry{document, 0, {}};
        ++AttachedViewCount;
        result = 0;
    }
    // Runs after a refused attach too, so PrimaryRecord is again the record of the document in
    // entry 0.
    if (AttachedViewCount > 0)
        PrimaryRecord = Views[0].Document->GetEditRecord();
    return result;
}

// The document must still be alive here, because its record is asked for and compared below. An
// unattached document gives -1 and changes nothing.
int Type1Font::DetachView(FontDocument* document) {
    int i = IndexOfView(document);
    if (i < 0)
        return -1;
    EditRecord* leaving = document->GetEditRecord();
    // Closes the hole and keeps the order. With three documents and i = 0, entries 1 and 2 move to
    // 0 and 1, the count drops to 2, and entry 2 is emptied.
    for (int k = i; k + 1 < AttachedViewCount; ++k)
        Views[static_cast<size_t>(k)] = std::move(Views[static_cast<size_t>(k + 1)]);
    --AttachedViewCount;
    Views[static_cast<size_t>(AttachedViewCount)] = FontViewEntry{};
    if (AttachedViewCount > 0) {
        // Entry 0 may have just changed, so the primary record is read again.
        PrimaryRecord = Views[0].Document->GetEditRecord();
        // The leaving document's record goes with it: the font must not
        // keep reading it until the next window becomes active.
        if (ActiveRecord == leaving)
            ActiveRecord = PrimaryRecord;
    } else {
        PrimaryRecord = nullptr;
        CloseKernWindow(*this);
    }
    return 0;
}

// Searches only the entries in use. AttachView relies on the -1 to keep a document from being
// entered twice.
int Type1Font::IndexOfView(const FontDocument* document) const {
    for (int i = AttachedViewCount - 1; i >= 0; --i)
        if (Views[static_cast<size_t>(i)].Document == document)
            return i;
    return -1;
}

// A zero flag also drops the name, so FindOpenCharacter no longer reports this document as holding
// the character.
int Type1Font::SetOpenCharacter(FontDocument* document, uint8_t flag, const std::string& name) {
    int i = IndexOfView(document);
    if (i < 0)
        return -1;
    FontViewEntry& e = Views[static_cast<size_t>(i)];
    e.HasOpenCharacter = flag ? 1 : 0;
    e.OpenCharacter = flag ? name : std::string();
    return 0;
}

// A null record leaves the active one in place and still returns 0.
int Type1Font::SetActiveRecord(EditRecord* record) {
    if (record)
        ActiveRecord = record;
    return 0;
}

// The result is -1 when another document has the character open and 0 when none has. Test the
// result and not index, since index is 0 both for no match and for a match in the first entry.
int Type1Font::FindOpenCharacter(const FontDocument* document, const std::string& name,
                                 int& index) const {
    index = 0;
    if (name.empty())
        return 0;
    for (int i = AttachedViewCount - 1; i >= 0; --i) {
        const FontViewEntry& e = Views[static_cast<size_t>(i)];
        // The asking document is passed over, so it may open again the character it already shows.
        if (e.Document != document && e.OpenCharacter == name) {
            index = i;
            return -1;
        }
    }
    return 0;
}

// Stops at the first cancel with -1. Documents earlier in the table have by then been through
// their own question, and that is not undone.
int Type1Font::QuerySaveOtherViews(FontDocument* document) {
    for (int i = 0; i < AttachedViewCount; ++i) {
        FontDocument* d = Views[static_cast<size_t>(i)].Document;
        if (d != document && d->QuerySaveCharacter() == QUERY_ANSWER_CANCEL)
            return -1;
    }
    return 0;
}

int Type1Font::PropagateFontInfo(FontDocument* document, const EditRecord& record) {
    for (int i = 0; i < AttachedViewCount; ++i) {
        FontDocument* d = Views[static_cast<size_t>(i)].Document;
        if (d == document)
            continue;
        EditRecord* target = d->GetEditRecord();
        // The given record may itself be a document's record, so it is never copied onto itself.
        if (target && target != &record)
            CopyFontLevelFields(record, *target);
        // Set for each other document, even one without a record; with no other document attached
        // FontLoaded keeps its value.
        FontLoaded = 1;
    }
    return 0;
}

// The kerning window is told last, after the other documents have rebuilt, and it is told even
// when there are no others.
int Type1Font::ReloadOtherViews(FontDocument* document) {
    for (int i = 0; i < AttachedViewCount; ++i)
        if (FontDocument* d = Views[static_cast<size_t>(i)].Document; d != document)
            d->RebuildCommandList();
    TellKernWindowGlyphsChanged(*this);
    return 0;
}

int Type1Font::RefreshCompositesInOtherViews(FontDocument* document) {
    for (int i = 0; i < AttachedViewCount; ++i)
        if (FontDocument* d = Views[static_cast<size_t>(i)].Document; d != document)
            d->ReloadComposite();
    TellKernWindowGlyphsChanged(*this);
    return 0;
}

int Type1Font::RedrawOtherViews(FontDocument* document) {
    for (int i = 0; i < AttachedViewCount; ++i)
        if (FontDocument* d = Views[static_cast<size_t>(i)].Document; d != document)
            d->RebuildViews();
    TellKernWindowGlyphsChanged(*this);
    return 0;
}

// Walks down from the last entry: if closing makes a document detach, DetachView moves only the
// entries above it, and those still to be visited keep their index. The first refusal ends the
// walk with -1.
int Type1Font::CloseOtherFontWindows(HWND window) {
    for (int i = AttachedViewCount - 1; i >= 0; --i)
        if (Views[static_cast<size_t>(i)].Document->CloseOtherViews(window) != 0)
            return -1;
    return 0;
}

int Type1Font::CloseCharacterInViews(const std::string& name) {
    for (int i = AttachedViewCount - 1; i >= 0; --i)
        Views[static_cast<size_t>(i)].Document->CloseCharacterIfNamed(name);
    return 0;
}

// Stops at the first failure, with the documents before it already suspended.
int Type1Font::SuspendOpenCharacters() {
    for (int i = 0; i < AttachedViewCount; ++i)
        if (Views[static_cast<size_t>(i)].Document->SuspendCharacter() != 0)
            return -1;
    return 0;
}

// Goes in the reverse order of suspending and does not stop at a failure, so each document gets
// its call; one failure is enough to make the result -1.
int Type1Font::ResumeOpenCharacters() {
    int result = 0;
    for (int i = AttachedViewCount - 1; i >= 0; --i)
        if (Views[static_cast<size_t>(i)].Document->ResumeCharacter() != 0)
            result = -1;
    return result;
}

int Type1Font::RefreshGuidesInViews() {
    for (int i = AttachedViewCount - 1; i >= 0; --i)
        Views[static_cast<size_t>(i)].Document->RefreshGuideCommands();
    return 0;
}

// The handle is zeroed first, so on -1 the caller holds 0. That covers both an empty table and a
// first window that no longer exists.
int Type1Font::FirstViewWindow(HWND& window) const {
    window = 0;
    if (AttachedViewCount == 0)
        return -1;
    HWND first = Views[0].Document->FirstWindow();
    if (!IsWindow(first))
        return -1;
    window = first;
    return 0;
}
