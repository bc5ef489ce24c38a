// The ".BAK" step of a save. The new backup is made before the old one goes: the current
// file gets a second name (a hard link, else a copy) beside the backup, and only once the
// saved text has replaced the file does that name replace the old backup. A failure at any
// step leaves the previous backup as it was.
#pragma once

#include <sys/stat.h>

#include <string>

// The system calls of a save, replaceable so that tests can make one fail.
struct TFileCalls {
  int (*Rename)(const char* from, const char* to);
  int (*Link)(const char* from, const char* to);
  int (*Stat)(const char* name, struct stat* st);
};
extern TFileCalls FileCalls;
// The calls of the system.
TFileCalls SystemFileCalls();

// The name of the backup a save of File makes, Plain being its usual one ("NAME.BAK").
// Plain is taken unless it holds the backup of another file: each backup records whose it
// is (an extended attribute, RecordBackupOwner), and a backup without a record (a file
// system without extended attributes, an older backup) counts as another's when another
// file of the same stem ("NAME.*") is in the directory. Then "NAME.EXT.BAK" is the name.
std::string ChooseBackupName(const std::string& File, const std::string& Plain);
// Records on Backup that it is File's backup (best effort: not every file system takes it).
void RecordBackupOwner(const std::string& Backup, const std::string& File);

class TBackupStep {
 public:
  TBackupStep() = default;
  TBackupStep(const TBackupStep&) = delete;
  TBackupStep& operator=(const TBackupStep&) = delete;
  ~TBackupStep() { Discard(); }

  // Gives File (which exists) a second name beside Backup. 0, or the errno of the failure
  // (nothing is left behind then).
  int Prepare(const std::string& file, const std::string& backup);
  // The save is done: the prepared copy replaces Backup. 0, or the errno of the failure
  // (the old backup stays then). Nothing to do, 0, when Prepare failed.
  int Commit();
  bool Prepared() const { return !Temp.empty(); }
  // The save failed: the prepared copy goes, the old backup stays.
  void Discard();

 private:
  std::string Temp, Backup;
};
