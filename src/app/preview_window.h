// Listing / Preview Qwk: what F9 would send from the selection, in a read-only window.
#pragma once

class TGapBuffer;

// Shows the fields the parser reads from Editor's selection, the addressing as it stands,
// warnings, and the body as it would be written; writes nothing and changes nothing.
void PreviewQwk(const TGapBuffer& Editor);
