/*
 * Words the two questions a send may ask about messages already waiting. Both functions only join
 * strings, with 0x0D as the line break, and choose singular or plural from the counts.
 */
#include "core/question_texts.h"

std::string ReplaceQuestionText(std::string_view ConfNo, const std::vector<TQueuedListing>& Queued) {
  // Queued must hold at least one entry, since back() on an empty vector is undefined.
  // SendCheckedBody asks only after finding one.
  const TQueuedListing& last = Queued.back();
  std::string text = "Conference " + std::string(TrimBlanks(ConfNo)) + " is already queued as message " +
                     std::to_string(last.Number) + " of " + last.Source;
  if (Queued.size() > 1) text += "\x0D(and " + std::to_string(Queued.size() - 1) + " more before it)";
  const size_t n = Queued.size();
  const std::string goes = n == 1 ? "the queued one goes" : "the " + std::to_string(n) + " queued ones go";
  // The new message counts too. With three queued the texts read "(and 2 more before it)", "the 3
  // queued ones go" and "all 4 are sent".
  const std::string sent = n == 1 ? "both are sent" : "all " + std::to_string(n + 1) + " are sent";
  return text + ":\x0D\x0D" + PrintableText(last.Subject) + "\x0D" + PrintableText(last.Lead) + "\x0D\x0D" +
         "Replace it: " + goes + " and this one is added.\x0D" + "Add another: " + sent + ".";
}

std::string LeftReplyText(std::string_view Reply, uint32_t Count, std::string_view Packet, std::string_view Backup,
                          bool Known) {
  std::string r(Reply);
  const std::string why = Known ? " (all of them went into a packet, which may have been uploaded)."
                                : ". Nothing shows that they ever went into a packet of this program.";
  return r + " holds " + std::to_string(Count) + (Count == 1 ? " message" : " messages") + ", but there is no packet " +
         std::string(Packet) + why + "\x0D\x0D" + "Start a new packet: " + r + " is kept as " + std::string(Backup) +
         ".\x0D" + "Add to them: they go into the new packet" + (Known ? " again." : ".");
}
