/*
 * Builds the manual page in roff as one string: fixed sections are written with their escapes in
 * place, while each flag and environment variable goes through Entry, which escapes its parts with
 * Roff.
 */
#include "app/man_page.h"

#include "app/options.h"

namespace hl {

namespace {

// Text as roff prints it: backslashes and minus signs escaped, and no line
// starting with a control character.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // `\&` prints nothing but stops a leading dot or quote from making the line a roff request. It
  // goes in after the loop, which would otherwise escape its backslash: ".5" becomes "\&.5".
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

void Entry(std::string& out, std::string_view name, std::string_view value, std::string_view help) {
  // .TP takes the next line as the tag and the text after it as the indented body, so name and
  // value share one line.
  out += ".TP\n\\fB" + Roff(name) + "\\fR";
  if (!value.empty()) out += " \\fI" + Roff(value) + "\\fR";
  out += "\n" + Roff(help) + "\n";
}

}  // namespace

std::string ManPage(std::string_view version) {
  std::string out = ".TH HOOKLINE 6 \"\" \"hookline " + Roff(version) + "\" \"Games\"\n";
  out +=
      ".SH NAME\nhookline \\- top\\-down arena game of hooks on chains\n"
      ".SH SYNOPSIS\n\\fBhookline\\fR [\\fIFLAGS\\fR]\n"
      ".SH DESCRIPTION\n"
      "Two teams, red and blue, fight in an arena; each fighter throws a hook on a chain that "
      "bounces off walls, catches the first fighter it touches and drags it back. The game "
      "starts in its menu in a window; with \\fB\\-\\-headless\\fR it runs a scene without one.\n"
      ".PP\nF11 or Alt+Enter switch between a window and full screen; the mode and the "
      "window's size are kept for the next start.\n"
      ".PP\nA flag takes its value as the next argument or after \\fB=\\fR "
      "(\\fB\\-\\-scene=1\\fR).\n";
  // Indexed by the group's enum value, so the titles must stay in that order.
  const char* titles[] = {"OPTIONS", "WINDOW", "INFORMATION"};
  const std::vector<FlagDoc> docs = FlagDocs();
  for (FlagDoc::Group g : {FlagDoc::Group::Running, FlagDoc::Group::Window, FlagDoc::Group::Info}) {
    // Running opens the OPTIONS section and the other two groups become subsections under it, so
    // it must come first.
    out += std::string(g == FlagDoc::Group::Running ? ".SH " : ".SS ") +
           titles[static_cast<int>(g)] + "\n";
    for (const FlagDoc& d : docs)
      if (d.group == g) Entry(out, d.name, d.value, d.help);
  }
  out += ".SH ENVIRONMENT\n";
  for (const EnvDoc& e : EnvironmentDocs()) Entry(out, e.name, "", e.help);
  out +=
      ".SH EXIT STATUS\n0 done, 1 the run failed (see the message), 2 bad flags or files "
      "(one line on standard error names the problem and the fix).\n"
      ".SH FILES\n.TP\n\\fI$XDG_DATA_HOME/hookline/\\fR\n"
      "the preferences (prefs.sqlite3) and the owned skins (SaveButtonHook.json)\n";
  return out;
}

}  // namespace hl
