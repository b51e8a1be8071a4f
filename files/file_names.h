#pragma once

#include "files/display_order.h"
#include "files/file_failure.h"
#include "files/file_stamp.h"
#include "files/line_list.h"

#include <QString>

#include <atomic>
#include <functional>

// The files of one directory by bare name, as the file list shows them: no
// subdirectories, no names starting with a dot; links count as what they
// point to. Names are kept byte for byte.
struct FileNames {
    LineList names;  // in display order, unless read as listed
    FileStamp stamp; // the directory as it was just before it was read
    // Whether any later change to the directory changes its stamp (see
    // stampIsSettled).
    bool stampIsReliable = false;
};

// Work on the names that needs no order: it is given them a batch at a time,
// in the order listed, on a thread of its own while they are read (on a
// machine with one core, after), and must not touch the file system.
using BesideReading = std::function<void(const LineList& batch)>;
// What finishes that work: it runs on the same thread once every batch was
// given, while the names are sorted.
using AfterReading = std::function<void()>;

// Reads the file names of directory in one pass. progress, when given, counts
// the names read so far, for another thread to show. Their sort keys are made
// beside the reading, on another core, as is besideReading's work: reading
// the directory keeps one core waiting for the system most of the time.
FileResult<FileNames> readFileNames(const QString& directory,
                                    std::atomic<qsizetype>* progress = nullptr,
                                    const BesideReading& besideReading = {},
                                    const AfterReading& afterReading = {});
