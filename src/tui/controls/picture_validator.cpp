#include "tui/controls/picture_validator.h"

#include <cstring>

#include "tui/controls/message_box.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// strchr also finds the terminating NUL, so that character is ruled out first.
bool IsSpecial(char c) { return c != '\0' && std::strchr("#?&!@*{}[],", c) != nullptr; }
bool IsComplete(TPicResult r) { return r == prComplete || r == prAmbiguous; }
bool IsIncomplete(TPicResult r) { return r == prIncomplete || r == prIncompNoFill; }

// Matches the input against the picture from the positions I (picture) and J (input).
// Every routine works up to a terminating picture index; a group's terminator is its
// closing bracket, the whole picture's its length.
class TPictureMatcher {
 public:
  TPictureMatcher(std::string_view pic, std::string& input) : Pic(pic), In(input) {}

  std::string_view Pic;
  std::string& In;
  size_t I = 0, J = 0;

  // Each alternative starts from the same input position. The first incomplete one is remembered,
  // and if no later one completes, its positions are restored so that auto-fill can go on there. A
  // completion after such a near miss is prAmbiguous, since more typing may still fit the other:
  // "###,##" on "12" leaves the first alternative incomplete and completes the second.
  TPicResult Process(size_t term) {
    bool incomp = false;
    size_t oldI = I, oldJ = J, incompI = 0, incompJ = 0;
    TPicResult r;
    do {
      r = Scan(term);
      // A complete match of a later alternative counts only if it got further.
      if (IsComplete(r) && incomp && J < incompJ) {
        r = prIncomplete;
        J = incompJ;
      }
      if (r == prError || r == prIncomplete) {
        TPicResult result = r;
        if (!incomp && r == prIncomplete) {
          incomp = true;
          incompI = I;
          incompJ = J;
        }
        I = oldI;
        J = oldJ;
        if (!SkipToComma(term)) {
          if (incomp) {
            result = prIncomplete;
            I = incompI;
            J = incompJ;
          }
          return result;
        }
        oldI = I;
      }
    } while (r == prError || r == prIncomplete);
    return (r == prComplete && incomp) ? prAmbiguous : r;
  }

 private:
  char P(size_t k) const { return k < Pic.size() ? Pic[k] : '\0'; }

  void Consume(char c) {
    // Writing the character back is how upper-casing and literals reach the caller's text.
    In[J++] = c;
    ++I;
  }

  // Moves i past one picture element (a character, a bracketed part, a repetition).
  void ToGroupEnd(size_t& i, size_t term) const {
    int brackets = 0, braces = 0;
    // A plain character leaves both counts at zero, so the loop ends after one step; an opening
    // bracket keeps it running to its partner.
    do {
      if (i >= term) return;
      switch (P(i)) {
        case '[': ++brackets; break;
        case ']': --brackets; break;
        case '{': ++braces; break;
        case '}': --braces; break;
        case ';': ++i; break;
        case '*':
          ++i;
          while (IsDigit(P(i))) ++i;
          // The repeated element belongs to the repetition: from the star of "*3#a" the index ends
          // on the "a". The call already stands past the element, so the common ++i is skipped.
          ToGroupEnd(i, term);
          continue;
        default: break;
      }
      ++i;
    } while (brackets != 0 || braces != 0);
  }

  // Moves to the next alternative; false when there is none before term.
  bool SkipToComma(size_t term) {
    // Stepping over whole elements keeps commas inside brackets from being taken for the outer
    // one.
    do {
      ToGroupEnd(I, term);
    } while (I < term && P(I) != ',');
    if (I < term && P(I) == ',') ++I;
    // A comma directly before term gives false, so an empty last alternative is not tried.
    return I < term;
  }

  size_t CalcTerm(size_t term) const {
    size_t k = I;
    ToGroupEnd(k, term);
    return k;
  }

  TPicResult Iteration(size_t term) {
    int count = 0;
    ++I;  // the '*'
    while (IsDigit(P(I))) {
      // The value stops growing at four digits, so a long run of digits cannot overflow.
      if (count < 1000) count = count * 10 + (P(I) - '0');
      ++I;
    }
    if (I > term) return prSyntax;
    size_t k = I;
    size_t newTerm = CalcTerm(term);
    TPicResult r = prError;
    if (count != 0) {
      for (int n = 0; n < count; ++n) {
        I = k;
        r = Process(newTerm);
        // A round that finds no input left gives prEmpty, which here means unfinished: "*3#" on
        // "12".
        if (!IsComplete(r)) return r == prEmpty ? prIncomplete : r;  // every one is required
      }
    } else {
      for (;;) {
        I = k;
        size_t before = J;
        r = Process(newTerm);
        if (!IsComplete(r)) break;
        if (J == before) {  // matched without taking input: going on would never end
          r = prAmbiguous;
          break;
        }
      }
      // An open-ended run is satisfied but could go on: "*#" on "12" matches twice and gets
      // prEmpty in the third round. After an error Process has put J back, so the refused
      // character is offered to the next picture element.
      if (r == prEmpty || r == prError) r = prAmbiguous;
    }
    I = newTerm;
    return r;
  }

  TPicResult Group(size_t term) {
    size_t groupTerm = CalcTerm(term);
    ++I;  // the opening bracket
    TPicResult r = Process(groupTerm - 1);
    if (!IsIncomplete(r)) I = groupTerm;
    return r;
  }

  // Input ran out: the rest of the picture may consist of optional parts only.
  TPicResult CheckComplete(TPicResult r, size_t term) const {
    if (!IsIncomplete(r)) return r;
    size_t j = I;
    while (j < term) {
      if (P(j) == '[') {
        ToGroupEnd(j, term);
      } else if (P(j) == '*' && !IsDigit(P(j + 1))) {
        ++j;
        ToGroupEnd(j, term);
      } else {
        break;
      }
    }
    return j >= term ? prAmbiguous : r;
  }

  TPicResult Scan(size_t term) {
    TPicResult r = prEmpty;
    while (I < term && P(I) != ',') {
      if (J >= In.size()) return CheckComplete(r, term);
      char ch = In[J];
      switch (P(I)) {
        case '#':
          if (!IsDigit(ch)) return prError;
          Consume(ch);
          break;
        case '?':
          if (!IsLetter(ch)) return prError;
          Consume(ch);
          break;
        case '&':
          if (!IsLetter(ch)) return prError;
          Consume(Up(ch));
          break;
        case '!':
          Consume(Up(ch));
          break;
        case '@':
          Consume(ch);
          break;
        case '*':
          r = Iteration(term);
          if (!IsComplete(r)) return r;
          break;
        case '{':
          r = Group(term);
          if (!IsComplete(r)) return r;
          break;
        case '[':
          r = Group(term);
          if (IsIncomplete(r)) return r;
          if (r == prError) r = prAmbiguous;  // the optional part is left out
          break;
        default: {
          if (P(I) == ';') ++I;
          char lit = P(I);
          if (Up(lit) != Up(ch)) {
            if (ch != ' ') return prError;  // a typed blank stands for the literal
          }
          // Stores the picture's spelling, so a "k" typed for the literal "K" becomes "K".
          Consume(lit);
        }
      }
      // This is the result should the input end here. After an optional or open-ended part it
      // blocks auto-fill: "*#-" on "1" must not add the dash while another digit may follow.
      r = r == prAmbiguous ? prIncompNoFill : prIncomplete;
    }
    return r == prIncompNoFill ? prAmbiguous : prComplete;
  }
};
}  // namespace

bool PictureSyntaxOk(std::string_view pic) {
  if (pic.empty() || pic.back() == ';') return false;
  if (pic.back() == '*' && (pic.size() < 2 || pic[pic.size() - 2] != ';')) return false;
  int brackets = 0, braces = 0;
  for (size_t i = 0; i < pic.size(); ++i) {
    switch (pic[i]) {
      case '[': ++brackets; break;
      case ']': --brackets; break;
      case '{': ++braces; break;
      case '}': --braces; break;
      case ';': ++i; break;
      default: break;
    }
    // Tested at each step because "]a[" would pass on its totals alone.
    if (brackets < 0 || braces < 0) return false;
  }
  return brackets == 0 && braces == 0;
}

TPicResult MatchPicture(std::string_view pic, std::string& input, bool autoFill) {
  if (!PictureSyntaxOk(pic)) return prSyntax;
  if (input.empty()) return prEmpty;
  TPictureMatcher m(pic, input);
  TPicResult r = m.Process(pic.size());
  // "##" on "123" completes at J = 2, and the third character makes it an error.
  if (r != prError && r != prSyntax && m.J < input.size()) r = prError;  // input left over
  if (r == prIncomplete && autoFill) {
    bool reprocess = false;
    // Literals are added up to the next special character: "##-##" on "12" gives "12-".
    while (m.I < pic.size() && !IsSpecial(pic[m.I])) {
      if (pic[m.I] == ';') ++m.I;
      input += pic[m.I++];
      reprocess = true;
    }
    // The longer text is matched again from the start, so that "##-" on "12" reports prComplete
    // after the dash was added.
    m.I = 0;
    m.J = 0;
    if (reprocess) r = m.Process(pic.size());
  }
  // The two intermediate results matter only inside the matcher and are folded into the plain
  // ones.
  if (r == prAmbiguous) return prComplete;
  if (r == prIncompNoFill) return prIncomplete;
  return r;
}

TPXPictureValidator::TPXPictureValidator(std::string_view picture, bool autoFill) : Pic(picture) {
  if (autoFill) Options |= voFill;
  std::string empty;
  // Empty input gives prEmpty for every well-formed picture, so anything else is a syntax error.
  // During construction the virtual call reaches this class's Picture, not an override.
  if (!Pic.empty() && Picture(empty, false) != prEmpty) Status = vsSyntax;
}

void TPXPictureValidator::Error() {
  MessageBox(mfError | mfOKButton, "Input does not conform to picture:\r %s", Pic.c_str());
}

TPicResult TPXPictureValidator::Picture(std::string& input, bool autoFill) {
  return MatchPicture(Pic, input, autoFill);
}

bool TPXPictureValidator::IsValidInput(std::string& s, bool suppressFill) {
  if (Pic.empty()) return true;
  // Only prError refuses the text; an incomplete one passes because typing goes on.
  return Picture(s, (Options & voFill) && !suppressFill) != prError;
}

bool TPXPictureValidator::IsValid(const std::string& s) {
  if (Pic.empty()) return true;
  // The matcher writes into its input, so it gets a copy and the caller's text stays unchanged.
  std::string copy = s;
  TPicResult r = Picture(copy, false);
  return r == prComplete || r == prEmpty;
}
