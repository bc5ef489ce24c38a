#include "app/preview_window.h"

#include <algorithm>

#include "app/doc_window.h"
#include "core/gap_buffer.h"
#include "core/listing_body.h"
#include "core/listing_scan.h"
#include "core/message_body.h"
#include "core/send_writer.h"
#include "core/text_spans.h"
#include "listing/write_qwk.h"
#include "mailer/listing_mailer.h"
#include "mailer/preview_text.h"
#include "tui/controls/message_box.h"
#include "tui/program.h"

namespace {
class TPreviewWindow : public TDocWindow {
 public:
  using TDocWindow::TDocWindow;
  std::string GetTitle(int MaxSize) override {
    return std::string("Preview Qwk").substr(0, static_cast<size_t>(std::max(0, MaxSize)));
  }
};

unsigned LineOf(const TGapBuffer& Editor, TBufPos Pos) {
  // Lines count from 1: position 0 gives 1, a position after two LFs gives 3. The cap keeps the
  // count inside the buffer.
  return 1 + Editor.Count(0, std::min(Pos, Editor.BufLen), '\n');
}
}  // namespace

void PreviewQwk(const TGapBuffer& Editor) {
  if (Editor.SelStart == Editor.SelEnd) {
    ShowNoSelection();
    return;
  }
  const TTextSpans text = SpansOf(Editor);
  const TListingScan scan = ScanListing(text, Editor.SelStart, Editor.SelEnd);
  TPreviewInput in;
  in.Details = scan.Details;
  in.Options = ListingMailer.SendOptions;
  in.To = ListingMailer.To.View();
  in.Subject = ListingMailer.Subject.View();
  in.From = ListingMailer.UserFromDetails(scan.Details).Str();
  in.FirstBodyLine = LineOf(Editor, scan.BodyStart);
  const TBufPos start = std::min(scan.BodyStart, scan.BodyEnd);
  const size_t length = scan.BodyEnd > scan.BodyStart ? scan.BodyEnd - scan.BodyStart : 0;
  // F9 stops at its first refusal: the body's, else that of the fields and the text.
  const TResult bodyChecked = CheckListingBody(text, start, length);
  if (!bodyChecked) in.Refusals.push_back(bodyChecked.Reason());
  // The two blocks F9 hands on.
  const TGapBuffer::TSpans spans = Editor.Spans(start, start + static_cast<TBufPos>(length));
  const TTextSpans blocks = HandedOn({spans.First, spans.Second});
  if (TResult fields = CheckListingText(in.Details, in.Options, blocks); bodyChecked && !fields)
    in.Refusals.push_back(fields.Reason());
  auto body = MakeListingMessage(in.Details, in.Options, blocks);
  if (body) in.QwkBody.assign(body->Block.get(), body->Length);
  else in.Refusals.push_back(body.Reason());

  auto* w = new TPreviewWindow(Desktop->GetExtent(), "", wnNoNumber);
  if (!Application->ValidView(w)) return;
  w->Editor->SetEditorText(PreviewText(in));
  w->Editor->Modified = false;
  Application->InsertWindow(w);
}
