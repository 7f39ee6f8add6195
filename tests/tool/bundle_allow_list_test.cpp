// The trace as the support bundle carries it: lines as the library writes
// them, kept; any other left out with a placeholder that tells why and
// never what; secrets in free values masked, whatever the event.
#include <gtest/gtest.h>

#include <random>

#include "bundle/anonymizer.h"
#include "bundle/trace_allow_list.h"
#include "platform/codepage.h"
#include "request/messages.h"
#include "request/trace_grammar.h"
#include "request/trace_line.h"

namespace vok::tool {
namespace {

const std::string kStart = "2026-12-01 08:00:00.000 pid=7 tid=1 call=2 event=";

TEST(BundleAllowList, CarriesOnlyLinesAsTheLibraryWritesThem) {
  const std::string message = platform::GbkToUtf8(msg::kTemplateMissing);
  struct Case {
    const char* what;
    std::string line;
    std::string carried;  // "" when the line is left out
    std::string why;      // in the placeholder
    std::size_t masked;
  };
  const Case cases[] = {
      {"a path and a number", kStart + "export.found file=C:\\vok\\rep_vok.xml bytes=6911\n",
       kStart + "export.found file=C:\\vok\\rep_vok.xml bytes=6911\n", "", 0},
      {"a catalogue message", kStart + "call.end result=-1 message=" + message + " ms=3\n",
       kStart + "call.end result=-1 message=" + message + " ms=3\n", "", 0},
      {"dropped lines last", kStart + "tool.end outcome=exited ms=1 dropped_lines=2\n",
       kStart + "tool.end outcome=exited ms=1 dropped_lines=2\n", "", 0},
      {"a password in a free value",
       kStart + "login account=001 server=\"db;Password=S3cret\" year=2026\n",
       kStart + "login account=001 server=db;Password=******** year=2026\n", "", 1},
      {"login XML escaped thrice in a reason",
       kStart +
           "section.failed reason=&amp;amp;lt;Pwd&amp;amp;gt;S3cret&amp;amp;lt;/Pwd&amp;amp;gt;\n",
       kStart + "section.failed reason=********\n", "", 1},
      {"user:pw@host in a server", kStart + "login server=sa:S3cret@db\n",
       kStart + "login server=sa:********@db\n", "", 1},
      {"a field named password", kStart + "login account=1 password=S3cret\n", "",
       "a field the library does not write in login lines", 0},
      {"a field twice", kStart + "export.kept target=a target=S3cret\n", "",
       "a field the library does not write in export.kept lines", 0},
      {"dropped lines before the end", kStart + "tool.end dropped_lines=1 outcome=S3cret\n", "",
       "a field the library does not write in tool.end lines", 0},
      {"an unknown event", kStart + "login.text text=S3cret\n", "",
       "an event the library does not write", 0},
      {"text for a number", kStart + "export.found bytes=S3cret\n", "",
       "a value of bytes that is not of the kind the library writes in export.found lines", 0},
      {"a message of nobody's", kStart + "call.end message=S3cret\n", "",
       "a value of message that is not", 0},
      {"a word with a separator", kStart + "tool.end outcome=pwd:S3cret\n", "",
       "a value of outcome that is not", 0},
      {"no leading fields", "2026-12-01 08:00:00.000 event=login server=S3cret\n", "",
       "not a line of the library's trace", 0},
      {"a bad time", "2026-12-01 08:00:0x.000 pid=7 tid=1 call=2 event=login server=S3cret\n", "",
       "not a line of the library's trace", 0},
      {"a quote never closed", kStart + "login server=\"S3cret\n", "",
       "not a line of the library's trace", 0},
      {"UTF-16", std::string("2\0000\0002\0006\0 \0S\0003\0c\0r\0e\0t\0\n", 23), "",
       "not a line of the library's trace", 0},
      {"a line pasted by hand", "pwd=S3cret\n", "", "not a line of the library's trace", 0},
  };
  // Each line twice: two lines left out for one reason are told as one.
  for (const Case& c : cases) {
    TraceAllowList allow_list(nullptr);
    const CarriedTrace carried = allow_list.Carry(c.line + c.line);
    EXPECT_EQ(carried.text.find("S3cret"), std::string::npos) << c.what << ": " << carried.text;
    if (!c.carried.empty()) {
      EXPECT_EQ(carried.text, c.carried + c.carried) << c.what;
      EXPECT_EQ(carried.values_masked, 2 * c.masked) << c.what;
      EXPECT_EQ(carried.lines_left_out, 0u) << c.what;
      continue;
    }
    EXPECT_EQ(carried.lines_left_out, 2u) << c.what;
    EXPECT_EQ(carried.text.rfind("-- vokqm7 support-bundle: line(s) 1-2 left out: ", 0), 0u)
        << c.what << ": " << carried.text;
    EXPECT_NE(carried.text.find(c.why), std::string::npos) << c.what << ": " << carried.text;
    EXPECT_EQ(carried.text.find('\n'), carried.text.size() - 1) << c.what << ": " << carried.text;
  }
}

// A value of each kind as the library could write it; free ones hold a
// password in one of the notations people use.
std::string ValueOf(trace::ValueKind kind, std::mt19937& random, int& secrets) {
  static const char* const kForms[] = {
      "db;Password=S3cret-%d;x",
      "{\"pwd\": \"S3cret-%d\"}",
      "password: S3cret-%d",
      "<LoginPwd>S3cret-%d</LoginPwd>",
      "ftp://a:S3cret-%d@host",
      "--password S3cret-%d",
      "&amp;amp;lt;Passwd&amp;amp;gt;S3cret-%d&amp;amp;lt;/Passwd&amp;amp;gt;",
      "%%3CPassword%%3ES3cret-%d%%3C/Password%%3E",
      "口令 = S3cret-%d",
      "<密码>S3cret-%d</密码>"};
  static const char* const kPlain[] = {"D:\\财务软件\\vok\\rep_vok.xml", "demo server", "001",
                                       "a \"quoted\" text\twith a tab", ""};
  switch (kind) {
    case trace::ValueKind::kNumber:
      return std::to_string(static_cast<int>(random() % 20000) - 10);
    case trace::ValueKind::kWord:
      return random() % 2 ? "timed out" : "another user's tool";
    case trace::ValueKind::kExport:
      return "GetReportDateV2";
    case trace::ValueKind::kMessage:
      return platform::GbkToUtf8(msg::kInstallInUse);
    default:
      if (random() % 3 != 0) return kPlain[random() % std::size(kPlain)];
      char value[160];
      std::snprintf(value, sizeof value, kForms[random() % std::size(kForms)], secrets++);
      return value;
  }
}

// Lines of every event, each field of its kind in any order: every line
// carried, no password left, every value of a kept kind as written.
TEST(BundleAllowList, AnyLineTheLibraryCouldWriteIsCarriedWithoutItsSecrets) {
  std::mt19937 random(20261209);
  int secrets = 0;
  for (int round = 0; round < 40; ++round) {
    std::string text;
    std::vector<std::string> kept;
    for (std::size_t e = 0; e < trace::EventRuleCount(); ++e) {
      const trace::EventRule& rule = trace::EventRules()[e];
      trace::Line line{
          "2026-12-09 16:35:02.123",
          {{"pid", "12"}, {"tid", "3"}, {"call", std::to_string(e)}, {"event", rule.name}}};
      for (const trace::FieldRule& field : rule.fields) {
        if (random() % 4 == 0) continue;
        line.fields.push_back({field.name, ValueOf(field.kind, random, secrets)});
        if (field.kind <= trace::ValueKind::kMessage) kept.push_back(line.fields.back().value);
      }
      std::shuffle(line.fields.begin() + 4, line.fields.end(), random);
      text += trace::FormatLine(line);
    }
    TraceAllowList allow_list(nullptr);
    const CarriedTrace carried = allow_list.Carry(text);
    EXPECT_EQ(carried.lines_left_out, 0u) << carried.text;
    EXPECT_EQ(carried.text.find("S3cret"), std::string::npos) << carried.text;
    for (const std::string& value : kept) {
      EXPECT_NE(carried.text.find(value), std::string::npos) << value;
    }
  }
  EXPECT_GT(secrets, 100);
}

TEST(BundleAllowList, TellsWhoseCallWroteADocument) {
  TraceAllowList allow_list(nullptr);
  allow_list.Carry(kStart + "call.begin export=GetReportDate user=1000\n");
  allow_list.Carry(
      kStart + "output.written path=/home/a/x.xml bytes=9\n" +
      "2026-12-01 08:00:00.000 pid=8 tid=1 call=2 event=output.written path=/etc/y\n" +
      "2026-12-01 08:00:00.000 pid=9 tid=1 call=1 event=call.begin export=GetReport\n");
  const TraceFacts& facts = allow_list.facts();
  ASSERT_EQ(facts.documents.size(), 2u);
  EXPECT_EQ(facts.documents[0].user, "1000");  // its call began in the older generation
  EXPECT_EQ(facts.documents[1].user, "");      // no call of that process began
  EXPECT_EQ(facts.calls_by_user.at("1000"), 1u);
  EXPECT_EQ(facts.calls_by_user.at(""), 1u);
}

TEST(BundleAllowList, AnonymizedValuesAreHashesTheSameWherever) {
  std::optional<Anonymizer> anonymizer = Anonymizer::Make();
  ASSERT_TRUE(anonymizer);
  TraceAllowList allow_list(&*anonymizer);
  const CarriedTrace carried = allow_list.Carry(
      kStart + "login account=ACME01 user=zhang server=acme-db\n" + kStart +
      "tool.start command=\"\\\"D:\\\\ACME贸易\\\\vok\\\\vokwqm7.exe\\\" -LQM7_VOK{ACME01 2026 "
      "2026-11-30 \\\"acme-db\\\" \\\"D:\\\\ACME贸易\\\\vok\\\\voktemp1.rep\\\" 1 }\"\n" +
      kStart +
      "interactive.start command=\"\\\"C:\\\\v\\\\vokdesk.exe\\\" -L{ACME01\\t2026\\tzhang\\t"
      "********\\t2026-11-30\\tacme-db\\tD:\\\\ACME贸易\\\\x.rep}\"\n" +
      kStart + "install.lock reason=\"folder D:\\\\ACME贸易 is open to others\"\n");
  for (const char* name : {"ACME", "zhang", "acme-db"}) {
    EXPECT_EQ(carried.text.find(name), std::string::npos) << name << " in " << carried.text;
  }
  const std::string account = anonymizer->Account("ACME01");
  const std::string folder = anonymizer->Path("ACME贸易");
  EXPECT_EQ(anonymizer->Path("D:\\ACME贸易\\vok\\rep_vok.xml"),
            "D:\\" + folder + "\\vok\\rep_vok.xml");
  EXPECT_EQ(anonymizer->Path("/tmp/ACME贸易.xml"), "/tmp/" + folder + ".xml");
  std::size_t seen = 0;
  for (std::size_t at = 0; (at = carried.text.find(account, at)) != std::string::npos; ++at) ++seen;
  EXPECT_EQ(seen, 3u) << carried.text;
  EXPECT_NE(carried.text.find("-LQM7_VOK{" + account + " 2026 2026-11-30 "), std::string::npos);
  EXPECT_NE(carried.text.find("\\t2026\\t" + anonymizer->User("zhang") + "\\t********\\t"),
            std::string::npos);
  EXPECT_EQ(anonymizer->Command("vokwqm7.exe ACME01").rfind("command-", 0), 0u);
  EXPECT_EQ(anonymizer->Text("seen at acme-db, not at acme-dbx"),
            "seen at " + anonymizer->Server("acme-db") + ", not at acme-dbx");
}

}  // namespace
}  // namespace vok::tool
