// Control ids of the font Open, font browser, file header, Save As and File
// Info dialogs, shared by their code and their templates.
#pragma once

#include "common/dialog_base.h"
#include "common/file_dialog_base.h"
#include "common/private_messages.h"

// FILEOPEN (besides the file dialog's own 100..103).
constexpr int IDC_OPEN_FONTNAME = 110; // FontName of the selected file, or why there is none
constexpr int IDC_SAMPLE_TEXT = 121;   // sample text, also in FONTBROWSER
constexpr int IDC_OPEN_READONLY = 820; // shown while the selected file is read-only
constexpr int IDC_OPEN_FONTLIST = 145;
constexpr int IDC_OPEN_FILEHEADER = 146; // also in FILEINFO
constexpr int IDC_OPEN_TEST = 11;        // also in FONTBROWSER

// FONTBROWSER.
constexpr int IDC_BROWSER_FOLDER = 150;
constexpr int IDC_BROWSER_LIST = 151; // "FontName<tab>file name" lines

// FILEHEADER.
constexpr int IDC_HEADER_PATH = 150;
constexpr int IDC_HEADER_TEXT = 151;

// FILESAVEAS: the five save options.
constexpr int IDC_SAVE_EXPAND_NAME = 193;
constexpr int IDC_SAVE_FONTBOX = 194;
constexpr int IDC_SAVE_GUIDES = 195;
constexpr int IDC_SAVE_REMOVE_SUBRS = 196;
constexpr int IDC_SAVE_AFM = 197;

// FILEINFO.
constexpr int IDC_INFO_PFB_PATH = 151;
constexpr int IDC_INFO_PFB_DATE = 152;
constexpr int IDC_INFO_PFB_TIME = 153;
constexpr int IDC_INFO_PFB_SIZE = 154;
constexpr int IDC_INFO_PFM_PATH = 251;
constexpr int IDC_INFO_PFM_DATE = 252;
constexpr int IDC_INFO_PFM_TIME = 253;
constexpr int IDC_INFO_PFM_SIZE = 254;
constexpr int IDC_INFO_GLYPHS = 351;
constexpr int IDC_INFO_SUBRS = 352;
constexpr int IDC_INFO_KERNPAIRS = 353;
constexpr int IDC_INFO_MEMORY = 401;
constexpr int IDC_INFO_SYSTEM = 402;
constexpr int IDC_INFO_USER = 403;
constexpr int IDC_INFO_FONTNAME = 551;
constexpr int IDC_INFO_MENUNAME = 552;
constexpr int IDC_INFO_FAMILYNAME = 553;
constexpr int IDC_INFO_FULLNAME = 554;
constexpr int IDC_INFO_NOTICE = 651;
constexpr int IDC_INFO_COPYRIGHT = 652;

// The slots of DialogPositions these dialogs remember their places in.
constexpr int FILEOPEN_DIALOG_POSITION = 1;
constexpr int FONTBROWSER_DIALOG_POSITION = 2;
constexpr int FILEHEADER_DIALOG_POSITION = 3;
constexpr int FILESAVEAS_DIALOG_POSITION = 4;
constexpr int FILEINFO_DIALOG_POSITION = 5;

// FILEPARAMETERS.
constexpr int IDC_PARAM_WEIGHT = 151;
constexpr int IDC_PARAM_VERSION = 152;
constexpr int IDC_PARAM_ANGLE = 153; // ItalicAngle with its sign reversed
constexpr int IDC_PARAM_UNIQUEID = 154;
constexpr int IDC_PARAM_SOURCE = 155;
constexpr int IDC_PARAM_STDHW = 351;
constexpr int IDC_PARAM_STDVW = 352;
constexpr int IDC_PARAM_UNDERLINE_POSITION = 353;
constexpr int IDC_PARAM_UNDERLINE_THICKNESS = 354;
constexpr int IDC_PARAM_SNAP_H = 451;
constexpr int IDC_PARAM_SNAP_V = 452;
constexpr int IDC_PARAM_BLUESCALE = 453;
constexpr int IDC_PARAM_BLUESHIFT = 454;
constexpr int IDC_PARAM_BLUEFUZZ = 455;
constexpr int IDC_PARAM_ZONE_LIST = 510;
constexpr int IDC_PARAM_ZONE_FIRST = 511; // row i: 500 + 10 i + 1 and + 2
constexpr int IDC_PARAM_SANS_SERIF = 251;
constexpr int IDC_PARAM_ANTIQUE = 252;
constexpr int IDC_PARAM_SYMBOL = 253;
constexpr int IDC_PARAM_FORCEBOLD = 254;
constexpr int IDC_PARAM_PROPORTIONAL = 255;
constexpr int FILEPARAMETERS_DIALOG_POSITION = 6;

// FONTBBOX.
constexpr int IDC_BOX_UPPER = 151;
constexpr int IDC_BOX_LEFT = 152;
constexpr int IDC_BOX_RIGHT = 153;
constexpr int IDC_BOX_LOWER = 154;
constexpr int IDC_BOX_CALCULATE = 110;
constexpr int IDC_GUIDES_CALCULATE = 111;
constexpr int IDC_GUIDE_ASCENDER = 161; // then cap height, x-height, descender
constexpr int IDC_GUIDE_PERCENT = 171;  // the four percentages beside them
constexpr int IDC_FILE_VALUES = 191;    // also in FONTMATRIX
constexpr int FONTBBOX_DIALOG_POSITION = 7;

// FONTMATRIX.
constexpr int IDC_MATRIX_WIDTH = 151;
constexpr int IDC_MATRIX_HEIGHT = 152;
constexpr int IDC_MATRIX_ANGLE_Y = 153;
constexpr int IDC_MATRIX_ANGLE_X = 154;
constexpr int IDC_MATRIX_SPIN = 251; // + 0..3 beside 151..154
constexpr int FONTMATRIX_DIALOG_POSITION = 8;
