// Loading kern pairs from KRN, AFM and PFM files into a font and saving
// them as a KRN file, with what the user is told. A file is read whole into
// a list of its own first, so a file that fails leaves the font as it was.
#pragma once

#include "common/private_messages.h"
#include "font/kern_pair_list.h"
#include "platform/wintypes.h"

#include <string>

class Type1Font;

enum class KernFileKind { Text, Pfm };

// The kind by the extension (KRN and AFM text, PFM), else by the first
// bytes (the PFM version word); 0, or the id of the message that says why
// the file cannot be taken.
UINT SniffKernFile(const std::string& path, KernFileKind& kind);

// Adds the file's pairs the font lacks, names resolved through the font's
// encoding, then removes the pairs it cannot name and marks it modified.
// 0; -1 after a message when the file cannot be read (the font's pairs are
// untouched). Pairs that did not fit into the full list are reported.
int LoadKernFile(Type1Font& font, const std::string& path, HWND owner);

// Writes all or the selected pairs as a KRN file at the path (extension
// .krn), asking first before an existing file is replaced. 0; -1 for an
// empty list, a refused overwrite, or after a message when writing failed.
int SaveKernTableFile(Type1Font& font, const std::string& path, const KernPairList& list, bool all,
                      HWND owner);
