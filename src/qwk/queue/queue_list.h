// The messages queued in a reply packet or reply file, printed for the command line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "qwk/record/queue.h"

// How header and body bytes are shown (e.g. code page 437 to UTF-8); null: as they are.
using TShowBytes = std::string (*)(std::string_view Bytes);

// Prints each message of Path (a packet *.REP, whose one *.MSG member, found in its
// directory whatever the packet is called, unzip takes out into a scratch directory; or a
// reply file *.MSG; another name is a packet when it begins like a ZIP archive, else a reply
// file; the last part of Path is matched in any case): its number, conference (both header
// fields when they disagree), To, Subject, From, body size and first body line; then the
// count, handed to Write. A packet or file that cannot be read, is damaged or is no reply
// file (shorter than its block 0) is reported in Err with what is wrong and where. Returns
// the exit status: 0, or 1 on any failure.
//
// The messages are read one at a time (memory does not grow with the file) and handed to
// Write as they are listed; false from Write (a failed write, for which the caller reports
// errno) ends the listing with 1. While it runs, SIGINT, SIGTERM, SIGHUP and SIGQUIT stop it
// (status 1, TerminationSignal says which, for the caller to end with) and SIGPIPE is
// ignored; the scratch directory of a packet is removed on every way out, and a lack of
// memory is an error like any other.
using TListWriter = std::function<bool(std::string_view Text)>;
int ListQueue(std::string_view Path, const TListWriter& Write, std::string& Err, TShowBytes Show = nullptr);
// The same into Out, which gets nothing when the listing fails.
int ListQueue(std::string_view Path, std::string& Out, std::string& Err, TShowBytes Show = nullptr);

// The listing for the QWK name in the current directory: its packet <QWK name>.REP; without
// one, the reply file <QWK name>.MSG with which of its messages are not yet in any packet
// (from the pack record, qwk/pack_record.h).
int ListQueueOf(std::string_view QwkName, const TListWriter& Write, std::string& Err, TShowBytes Show = nullptr);
int ListQueueOf(std::string_view QwkName, std::string& Out, std::string& Err, TShowBytes Show = nullptr);

// The messages of Path as ListQueue reads them (a packet's copy taken out into a scratch
// directory, which is removed again), or why they cannot be read. Found receives the
// spelling of Path on disk.
TResult ReadQueuedMessages(std::string_view Path, std::vector<TQueuedMessage>& Messages, std::string* Found = nullptr);
