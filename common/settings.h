// The store of the program's options: fills the `Settings` record with its
// defaults, reads it from TESSARIL.INI (thirteen sections) and writes it
// back; keeps the recent-file list. One instance, `AppSettingsStore`.
#pragma once

#include "common/settings_record.h"
#include "platform/wintypes.h"
#include "common/private_messages.h"

#include <memory>
#include <string>

// The configuration file's identification.
constexpr const char* INI_IDENTIFICATION = "Tessaril Configuration File";

class SettingsStore {
  public:
    // Builds the record and makes it AppSettings; the import scale fields
    // are preset, the rest waits for LoadSettings.
    SettingsStore();
    virtual ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Defaults, then the file: 0, or -1 for a file that is not the program's.
    // A file that exists but cannot be read is told to the user.
    virtual int LoadSettings();
    // 0, or -1 when a write failed (told to the user).
    virtual int SaveSettings();
    virtual int SetDefaultSettings();
    virtual int SetDefaultColors();
    // The frame's normal-state rectangle and whether it is maximized.
    virtual int TakeWindowPlacement(const RECT& normal, bool maximized);
    // The path becomes the most recent file: 0 added, -2 moved up (already
    // listed, exact comparison), -1 for an empty path.
    virtual int AddRecentFile(const std::string& path);
    virtual int ReadAllSettings();
    virtual int WriteAllSettings();

    Settings& Record() { return *Owned; }

  private:
    void TellFileProblem(UINT textId);

    std::unique_ptr<Settings> Owned;
    bool FileProblemTold = false;
};

extern SettingsStore* AppSettingsStore;

// Name of an INI section or key by its string id (the built-in name when the
// string table lacks it, so that a file is never written with empty names).
std::string IniName(UINT id);
