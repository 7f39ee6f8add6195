// The support bundle's masks: every form a password takes in a text, what
// each leaves, how many it counts, and that masking again finds nothing
// more.
#include <gtest/gtest.h>

#include "bundle/secrets.h"

namespace vok::tool {
namespace {

struct Case {
  const char* what;
  std::string in;
  std::string out;
  std::size_t masked;
};

void ExpectMasked(const Case& c, std::size_t (*mask)(std::string&)) {
  std::string text = c.in;
  EXPECT_EQ(mask(text), c.masked) << c.what;
  EXPECT_EQ(text, c.out) << c.what;
  EXPECT_EQ(text.find("S3cret"), std::string::npos) << c.what;
  const std::string once = text;
  EXPECT_EQ(mask(text), 0u) << c.what << ", masked again";
  EXPECT_EQ(text, once) << c.what << ", masked again";
}

std::size_t MaskUtf8(std::string& text) { return MaskText(text, TextEncoding::kUtf8); }
std::size_t MaskGbk(std::string& text) { return MaskText(text, TextEncoding::kGbk); }

TEST(BundleSecrets, FileMasksEveryFormOfAPasswordElement) {
  const std::string m = "<Password>********</Password>";
  const Case cases[] = {
      {"plain", "<Info><Password>S3cret</Password></Info>", "<Info>" + m + "</Info>", 1},
      {"xml:space", "<Password xml:space=\"preserve\">S3cret</Password>",
       "<Password xml:space=\"preserve\">********</Password>", 1},
      {"blank before the close", "<Password >S3cret</Password >", "<Password >********</Password >",
       1},
      {"prefix", "<q:Password xmlns:q='urn:q'>S3cret</q:Password>",
       "<q:Password xmlns:q='urn:q'>********</q:Password>", 1},
      {"CDATA holding an end tag", "<Password><![CDATA[S3</Password>cret]]></Password>", m, 1},
      {"comment before the value", "<Password><!-- new --> S3cret</Password>", m, 1},
      {"entities", "<Password>S3&lt;cret&amp;x</Password>", m, 1},
      {"value on the next line", "<Password>\r\nS3cret\n</Password>", m, 1},
      {"attribute value holding a close", "<Password hint=\"a>b\">S3cret</Password>",
       "<Password hint=\"a>b\">********</Password>", 1},
      {"child elements", "<Password><v>S3</v><v/><v>cret</v></Password>", m, 1},
      {"any case, passwd and pwd", "<PASSWD>S3cret</PASSWD><pwd>S3cret</pwd>",
       "<PASSWD>********</PASSWD><pwd>********</pwd>", 2},
      {"commented out", "<!-- <Password>S3cret</Password> -->", "<!-- " + m + " -->", 1},
      {"escaped", "text: &lt;Password&gt;S3cret&lt;/Password&gt;",
       "text: &lt;Password&gt;********&lt;/Password&gt;", 1},
      {"escaped with an entity in it", "&lt;Password&gt;S3&amp;lt;cret&lt;/Password&gt;",
       "&lt;Password&gt;********&lt;/Password&gt;", 1},
      {"escaped, quoted attribute", "&lt;Password a=&quot;&gt;&quot;&gt;S3cret&lt;/Password&gt;",
       "&lt;Password a=&quot;&gt;&quot;&gt;********&lt;/Password&gt;", 1},
      {"escaped twice", "&amp;lt;Password&amp;gt;S3cret&amp;lt;/Password&amp;gt;",
       "&amp;lt;Password&amp;gt;********&amp;lt;/Password&amp;gt;", 1},
      {"login command line", "vokdesk.exe -L{105\t2026\tadmin\tS3cret\t2026-11-30\tdemo\t}",
       "vokdesk.exe -L{105\t2026\tadmin\t********\t2026-11-30\tdemo\t}", 1},
      {"empty, self-closing, already masked", "<Password/><Password></Password>" + m,
       "<Password/><Password></Password>" + m, 0},
      {"names that are no password", "<Pas>x</Pas><pw>y</pw><UserID>admin</UserID>",
       "<Pas>x</Pas><pw>y</pw><UserID>admin</UserID>", 0},
      {"a bare < in a text", "<Password>1 < 2 S3cret</Password>", m, 1},
      // Where the end cannot be told the whole value goes.
      {"never closed", "<Info><Password>S3cret\nmore", "********", 1},
      {"a stray end tag inside", "<Password>S3<x></Info>cret</Password>", m, 1},
      {"an end tag of another name", "<Password>S3cret</Info>", "********", 1},
      {"an end tag without its start", "S3cret</q:passwd>", "********", 1},
      {"tag never closed", "<Password xml:space=\"S3cret", "********", 1},
      {"comment never closed", "<Password><!-- S3cret</Password>", "********", 1},
      {"escaped, never closed", "&lt;Password&gt;S3cret", "********", 1},
  };
  for (const Case& c : cases) ExpectMasked(c, MaskUtf8);
}

// A GBK character may end in ']' (0x5D): read as bytes it would end the
// CDATA early and leave what follows.
TEST(BundleSecrets, GbkFileIsReadByCharacter) {
  const std::string cdata = "<Password><![CDATA[\x81]]>S3cret</Password>tail]]></Password>";
  ExpectMasked({"GBK trail byte ]", cdata, "<Password>********</Password>", 1}, MaskGbk);
  ExpectMasked({"GBK text around", "\xB5\xC7<Password>S3cret</Password>\xC2\xBC",
                "\xB5\xC7<Password>********</Password>\xC2\xBC", 1},
               MaskGbk);
  // A password whose character ends in '}' (0x7D) is not cut there.
  ExpectMasked({"GBK command line", "-L{1\t2\tu\tS3\x81\x7D" "cret\t3\t4\t5}",
                "-L{1\t2\tu\t********\t3\t4\t5}", 1},
               MaskGbk);
}

// Texts pieced together from markup at random: masking ends, leaves no
// secret that starts a password element's content, whatever follows it,
// and finds nothing the second time.
TEST(BundleSecrets, AnyMixOfMarkupIsMaskedOnceAndForAll) {
  const char* pieces[] = {"<Password>", "</Password>", "<q:pwd a='>'>", "</q:pwd>", "S3cret",
                          "<!--", "-->", "<![CDATA[", "]]>", "&lt;", "&gt;", "&lt;Passwd&gt;",
                          "&lt;/Passwd&gt;", "<x>", "</x>", "\"", "\n", "\x81", "pass=", " ",
                          "-L{", "\t", "}", "/>", "<"};
  unsigned seed = 12345;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int i = 0; i < 12; ++i) {
      seed = seed * 1103515245u + 12345u;
      text += pieces[(seed >> 16) % (sizeof pieces / sizeof *pieces)];
    }
    for (const TextEncoding encoding : {TextEncoding::kUtf8, TextEncoding::kGbk}) {
      std::string masked = text;
      MaskText(masked, encoding);
      const std::string once = masked;
      EXPECT_EQ(MaskText(masked, encoding), 0u) << text;
      EXPECT_EQ(masked, once) << text;
      std::string planted = "<Password>Planted" + text;
      MaskText(planted, encoding);
      EXPECT_EQ(planted.find("Planted"), std::string::npos) << text << " gave " << planted;
    }
  }
}

// Every form in which a password was seen to pass the masks, in UTF-8 and
// (where it is text) in GBK: gone, and counted once.
TEST(BundleSecrets, EveryNotationOfAPasswordIsMasked) {
  const std::string m = "********";
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string_view("<Pwd>S3cret</Pwd>")) utf16 += std::string{c, '\0'};
  const Case cases[] = {
      {"JSON", "{\"password\": \"S3cret\", \"user\": \"a\"}",
       "{\"password\": \"" + m + "\", \"user\": \"a\"}", 1},
      {"JSON, escaped in a string", "{\\\"dbPassword\\\":\\\"S3cret\\\"}",
       "{\\\"dbPassword\\\":\\\"" + m + "\\\"}", 1},
      {"connection string", "Server=db;Password=S3cret;User=a",
       "Server=db;Password=" + m + ";User=a", 1},
      {"connection string, pwd", "Data Source=db;uid=a;pwd=S3cret;",
       "Data Source=db;uid=a;pwd=" + m + ";", 1},
      {"colon", "password: S3cret", "password: " + m, 1},
      {"blanks around =", "Password = S3cret", "Password = " + m, 1},
      {"an option", "tool --password S3cret", "tool --password " + m, 1},
      {"a name around the key", "db_Pass=S3cret&next=1", "db_Pass=" + m + "&next=1", 1},
      {"an attribute named so", "<Login pwd='S3cret' user='a'/>",
       "<Login pwd='" + m + "' user='a'/>", 1},
      {"value= beside a key", "<add key=\"DbPassword\" value=\"S3cret\"/>",
       "<add key=\"DbPassword\" value=\"" + m + "\"/>", 1},
      {"an element keyed so", "<entry key=\"password\">S3cret</entry>",
       "<entry key=\"password\">" + m + "</entry>", 1},
      {"UserPassword", "<UserPassword>S3cret</UserPassword>",
       "<UserPassword>" + m + "</UserPassword>", 1},
      {"LoginPwd", "<LoginPwd>S3cret</LoginPwd>", "<LoginPwd>" + m + "</LoginPwd>", 1},
      {"密码", "<密码>S3cret</密码>", "<密码>" + m + "</密码>", 1},
      {"口令=", "口令=S3cret", "口令=" + m, 1},
      {"URL user info", "ftp://admin:S3cret@host/x", "ftp://admin:" + m + "@host/x", 1},
      {"bare user info", "admin:S3cret@db-server", "admin:" + m + "@db-server", 1},
      {"a '}' in the tool's password", "-L{105\t2026\tadmin\tS3}cret\t2026-11-30\tdemo\tx.rep}",
       "-L{105\t2026\tadmin\t" + m + "\t2026-11-30\tdemo\tx.rep}", 1},
      {"a tab in the tool's password", "-L{105\t2026\tadmin\tS3\tcret\t2026-11-30\tdemo\tx.rep}",
       "-L{105\t2026\tadmin\t" + m + "\t2026-11-30\tdemo\tx.rep}", 1},
      // Only a decoding finds these: the line that holds one goes whole.
      {"URL-encoded", "a\nlogin=%3CPassword%3ES3cret%3C%2FPassword%3E\nb", "a\n" + m + "\nb", 1},
      {"base64", "login=PEluZm8+PFBhc3N3b3JkPlMzY3JldDwvUGFzc3dvcmQ+PC9JbmZvPg==", m, 1},
      {"character references", "&#60;Password&#62;S3cret&#x3C;/Password&#x3E;", m, 1},
      {"escaped three times", "&amp;amp;lt;Pwd&amp;amp;gt;S3cret&amp;amp;lt;/Pwd&amp;amp;gt;", m,
       1},
      {"UTF-16", utf16, m, 1},
      {"over two lines of base64", "PEluZm8+PFBhc3N3b3JkPlMz\nY3JldDwvUGFzc3dvcmQ+PC9JbmZvPg==",
       m + "\n" + m, 2},
  };
  for (const Case& c : cases) ExpectMasked(c, MaskUtf8);
  ExpectMasked({"GBK 密码", "\xC3\xDC\xC2\xEB=S3cret", "\xC3\xDC\xC2\xEB=" + m, 1}, MaskGbk);
  ExpectMasked({"GBK element", "<\xBF\xDA\xC1\xEE>S3cret</\xBF\xDA\xC1\xEE>",
                "<\xBF\xDA\xC1\xEE>" + m + "</\xBF\xDA\xC1\xEE>", 1},
               MaskGbk);
}

}  // namespace
}  // namespace vok::tool
