// The notice index, the notice page built from a downloaded list, and the
// check that ties them to the registry's fields.

#include "online/CheckUpgThread.h"
#include "online/Notices.h"

#include "core/OrzaXml.h"
#include "core/text/Sjis.h"
#include "platform/FileOps.h"
#include "platform/Http.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace orza {
namespace {

namespace fs = std::filesystem;

// Appends "\n" after every line, the last one included, so a single find() can match text that
// spans several page lines.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A notice list document as the web site serves it, built with the book
// files' own writer.
struct ListBuilder {
    TXMLProject doc;
    // root is initialized after doc because it is declared after it, so AddChild runs on an
    // already-constructed document.
    TXMLItem* root = &doc.Root().AddChild("orzanotice");

    // Returns the new section so the tests can hang notices and categories under it.
    TXMLItem& Section(const std::string& name)
    {
        TXMLItem& section = root->AddChild("section");
        section.SetAttrText("name", name);
        return section;
    }
    // Static so it can nest under any item, including another category. The deep-nesting test
    // chains 5000 of these.
    static TXMLItem& Category(TXMLItem& parent, const std::string& name)
    {
        TXMLItem& category = parent.AddChild("category");
        category.SetAttrText("name", name);
        return category;
    }
    static void Notice(TXMLItem& parent, const std::string& title, const std::string& url,
                       double date = 39083)
    {
        TXMLItem& notice = parent.AddChild("notice");
        notice.SetAttrText("url", url);
        notice.SetAttrText("title", title);
        notice.SetAttrNumber("date", date);
    }
    // A junk line goes in front of the XML, as on the served page, so the parsers must skip
    // whatever precedes the markers.
    std::string Served() const { return "<html>junk\r\n" + doc.ToBytes(); }
    std::string Between() const
    {
        // The slice between the list markers, the same part the update check hands to
        // BuildNoticePage.
        return *TextAfterMarkers(Served(), kListStartMarker, kListBeginMarker, kListEndMarker);
    }
};

TEST(NoticeIndexTest, ReadsSevenLinesAfterOneLeadingEmptyLine)
{
    // The leading CRLF empty line is dropped, then seven lines fill the fields in order. The
    // eighth line, "extra", is ignored.
    const auto index = ParseNoticeIndex("\r\n12\r\n5.93\r\nb\r\n730\r\n6.1\r\nβ2\r\n801\r\nextra\r\n");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->noticeNumber, 12);
    EXPECT_DOUBLE_EQ(index->version, 5.93);
    EXPECT_EQ(index->revision, "b");
    EXPECT_EQ(index->build, 730);
    EXPECT_DOUBLE_EQ(index->betaVersion, 6.1);
    EXPECT_EQ(index->betaRevision, "β2");
    EXPECT_EQ(index->betaBuild, 801);
}

TEST(NoticeIndexTest, RefusesShortOrUnreadableIndexes)
{
    const char* const bad[] = {
        "",
        "1\n2\n3\n4\n5\n6",               // six lines
        "\n1\n2\nr\n4\n5\nr",             // six once the empty line is dropped
        "1\n5,93\nr\n4\n5\nr\n7",         // "," is no decimal point here
        "x\n5.9\nr\n4\n5\nr\n7",          // notice number
        "1\n5.9\nr\n4\n5\nr\n99999999999", // beyond an integer
        "1\n5.9\nr\n4.5\n5\nr\n7",        // build with a fraction
    };
    for (const char* text : bad)
        EXPECT_FALSE(ParseNoticeIndex(text)) << text;
    // This valid index differs from each refused one in a single line, so every refusal above
    // traces to that line.
    EXPECT_TRUE(ParseNoticeIndex("1\n5.9\nr\n4\n5\nr\n7"));
}

TEST(NoticeMarkersTest, NeedAllThreeInOrder)
{
    // The start marker must come first: the "<notice>a" before "<html>" is skipped and "b" is
    // returned. A missing start or end marker yields nothing.
    EXPECT_EQ(TextAfterMarkers("<notice>a</notice><html><notice>b</notice>", "<html>", "<notice>",
                               "</notice>"),
              "b");
    EXPECT_FALSE(TextAfterMarkers("<notice>a</notice>", "<html>", "<notice>", "</notice>"));
    EXPECT_FALSE(TextAfterMarkers("<html><notice>a", "<html>", "<notice>", "</notice>"));
}

TEST(NoticePageTest, HostileTextsAreEscapedAndOnlyWebLinksStayLinks)
{
    ListBuilder list;
    // Section, titles and category name all carry markup that the page must escape rather than
    // emit.
    TXMLItem& section = list.Section("<script>alert(1)</script>お知らせ");
    ListBuilder::Notice(section, "<img src=x onerror=alert(1)>新機能", "javascript:alert(1)");
    ListBuilder::Notice(section, "普通", "https://example.com/a?b=1&c=\"x\"");
    ListBuilder::Notice(section, "ファイル", "file:///etc/passwd");
    ListBuilder::Notice(section, "大文字", "HTTP://EXAMPLE.COM/");
    ListBuilder::Category(section, "\"><b>x</b>");

    const auto page = BuildNoticePage(list.Between());
    ASSERT_TRUE(page);
    const std::string html = Joined(*page);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("javascript:"), std::string::npos);
    EXPECT_EQ(html.find("file:"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;お知らせ</div>"), std::string::npos);
    // The javascript: link is dropped but its escaped title stays as plain text, with "..."
    // appended like every title.
    EXPECT_NE(html.find("<td valign=top>&lt;img src=x onerror=alert(1)&gt;新機能...</td>"),
              std::string::npos);
    // Inside the href, "&" becomes "&amp;" and the quote becomes "&quot;", so the URL cannot break
    // out of its attribute.
    EXPECT_NE(html.find("<td valign=top><a href=\"https://example.com/a?b=1&amp;c=&quot;x&quot;\" "
                        "target=\"_OrzaMoneyBook\">普通...</a></td>"),
              std::string::npos);
    // The scheme check ignores case: an uppercase HTTP URL still becomes a link.
    EXPECT_NE(html.find("<a href=\"HTTP://EXAMPLE.COM/\""), std::string::npos);
    EXPECT_NE(html.find("<td valign=top>ファイル...</td>"), std::string::npos);
    EXPECT_NE(html.find("<td valign=top>2007/01/01</td>"), std::string::npos);
}

TEST(NoticePageTest, LayoutOfSectionsCategoriesAndTheTenNoticeLimit)
{
    ListBuilder list;
    TXMLItem& first = list.Section("A");
    // Twelve notices in one section, but only the first ten appear: n10 is found, n11 is not.
    for (int i = 1; i <= 12; ++i)
        ListBuilder::Notice(first, "n" + std::to_string(i), "http://e/");
    TXMLItem& second = list.Section("B");
    TXMLItem& unnamed = ListBuilder::Category(second, "");
    ListBuilder::Notice(unnamed, "flat", "http://e/");
    // The named category adds a heading and raises the indentation from 15 to 30.
    TXMLItem& named = ListBuilder::Category(second, "C");
    ListBuilder::Notice(named, "deep", "http://e/");

    const auto page = BuildNoticePage(list.Between());
    ASSERT_TRUE(page);
    const std::vector<std::string> expected{
        "<html>",
        "<body style=\"font-size: 14px;\">",
        "<p><div style=\"margin-bottom: 5; font-weight: bold;\">A</div>",
        "<div style=\"margin-left:15;\">",
        "<table style=\"font-size: 12px;\">",
    };
    ASSERT_GE(page->size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(page->begin(), page->begin() + 5), expected);
    const std::string html = Joined(*page);
    EXPECT_NE(html.find(">n10...<"), std::string::npos);
    EXPECT_EQ(html.find(">n11...<"), std::string::npos);
    // The unnamed category adds no heading and no indentation step; the
    // named one does both.
    EXPECT_NE(html.find("<div style=\"margin-left:15;\">\n<table style=\"font-size: 12px;\">\n<tr>\n"
                        "<td valign=top><a href=\"http://e/\" target=\"_OrzaMoneyBook\">flat..."),
              std::string::npos);
    EXPECT_NE(html.find("<div style=\"text-decoration: italic; margin: 5 0 5 15;\">\nC</div>\n"
                        "<div style=\"margin-left:30;\">"),
              std::string::npos);
    EXPECT_EQ(page->back(), "</html>");
}

TEST(NoticePageTest, RefusesScrambledListsAndSurvivesDeepNesting)
{
    // A list holding EncryptedData is refused outright.
    EXPECT_FALSE(BuildNoticePage("\r\n<EncryptedData>\r\n<CipherData>\r\n<CipherValue>\r\n00\r\n"
                                 "</CipherValue>\r\n</CipherData>\r\n</EncryptedData>\r\n"));

    ListBuilder deep;
    // Indentation is off so the serialized document does not grow with each of the 5000 levels.
    deep.doc.SetIndent(false);
    TXMLItem* parent = &deep.Section("s");
    for (int i = 0; i < 5000; ++i)
        parent = &ListBuilder::Category(*parent, "");
    ListBuilder::Notice(*parent, "too deep", "http://e/");
    const auto page = BuildNoticePage(deep.Between());
    ASSERT_TRUE(page);
    // The 5000-level chain still yields a page, and fewer than 200 lines of it.
    EXPECT_LT(page->size(), 200u);
}

TEST(NoticeAlertTest, TextsAndProgramBuild)
{
    // With both flags viewed there is no alert. Each unviewed flag adds one starred link, notice
    // first, joined by "<br>".
    EXPECT_EQ(NoticeAlertText(true, true), "");
    EXPECT_EQ(NoticeAlertText(false, true),
              "★<a href=\"info\">Orza家計簿に関する新しいお知らせがあります。</a>");
    EXPECT_EQ(NoticeAlertText(false, false),
              "★<a href=\"info\">Orza家計簿に関する新しいお知らせがあります。</a><br>"
              "★<a href=\"info\">Orza家計簿の新しいバージョンが公開されています。</a>");
    // The build is the fourth dotted part. Fewer parts, or a non-numeric one, gives 0.
    EXPECT_EQ(ProgramBuildFromVersion("5.93.1.730"), 730);
    EXPECT_EQ(ProgramBuildFromVersion("5.74"), 0);
    EXPECT_EQ(ProgramBuildFromVersion("5.74.1.x"), 0);
}

// ---- the check ----

// Answers requests when the test says so, like replies arriving later.
class QueuedHttp final : public Http {
public:
    struct Request {
        std::string url;
        Done done;
        int timeoutMs;
    };
    void Get(const std::string& url, Done done, int timeoutMs) override
    {
        requests.push_back({url, std::move(done), timeoutMs});
    }
    void PostForm(const std::string&, const FormFields&, Done done, int) override
    {
        done(HttpReply{});
    }
    void Answer(int status, std::string body)
    {
        Request request = std::move(requests.front());
        requests.pop_front();
        HttpReply reply;
        reply.status = status;
        // Only 2xx counts as ok, so the 500 and 404 replies in these tests arrive as failures.
        reply.ok = status >= 200 && status < 300;
        reply.body = std::move(body);
        request.done(reply);
    }
    std::deque<Request> requests;
};

// Wraps the seven index lines in the <html>/<notice> markers. Only the notice number and build
// vary; version, revision and beta fields are fixed.
std::string IndexPage(int notice, int build)
{
    return "<html><body><notice>\r\n" + std::to_string(notice) + "\r\n5.93\r\nR\r\n" +
           std::to_string(build) + "\r\n6.00\r\nbeta\r\n900\r\n</notice></body></html>";
}

class UpdateCheckTest : public ::testing::Test {
protected:
    UpdateCheckSetup MakeSetup()
    {
        UpdateCheckSetup setup;
        setup.http = &http;
        setup.files = &files;
        setup.state = &state;
        setup.host = "127.0.0.1:8080";
        setup.dataPath = data.path().string() + "/";
        // Program build 700 is the threshold the index build is compared with. The two callbacks
        // just record what the check shows.
        setup.programBuild = 700;
        setup.showPage = [this](const std::string& path) { shownPages.push_back(path); };
        setup.showAlert = [this](const std::string& html) { alerts.push_back(html); };
        return setup;
    }
    fs::path Page() const { return data.path() / kNoticePageName; }

    test::TempDir data;
    LocalFileOps files;
    QueuedHttp http;
    WebNoticeState state;
    std::vector<std::string> shownPages;
    std::vector<std::string> alerts;
};

TEST_F(UpdateCheckTest, NewNoticeFetchesTheListWritesThePageAndAlerts)
{
    // Stored notice 3 and build 720. The index brings notice 4 and build 730, which is above both
    // 720 and the program's 700, so both viewed flags are cleared.
    state.WebNoticeID = 3;
    state.WebNoticeBuild = 720;
    const auto check = TORZA_CheckUpgThread::Start(MakeSetup());
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].url, "http://127.0.0.1:8080/money/ozmnidx.html");
    EXPECT_EQ(http.requests[0].timeoutMs, kUpdateCheckTimeoutMs);
    http.Answer(200, IndexPage(4, 730));

    EXPECT_EQ(state.WebNoticeID, 4);
    EXPECT_FALSE(state.WebNoticeViewed);
    EXPECT_FALSE(state.WebNoticeVerViewed);
    EXPECT_EQ(state.WebNoticeRev, "R");
    EXPECT_EQ(state.WebNoticeBetaBuild, 900);
    // Answer popped the index request, so the only queued request is now the list fetch.
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].url, "http://127.0.0.1:8080/money/ozmnlist.xml");
    EXPECT_TRUE(alerts.empty()); // the alert waits for the list

    ListBuilder list;
    ListBuilder::Notice(list.Section("最新"), "家計簿の日", "https://example.com/");
    http.Answer(200, list.Served());
    EXPECT_TRUE(check->Finished());
    EXPECT_EQ(shownPages, std::vector<std::string>{Page().string()});
    const std::string page = test::ReadFileBytes(Page());
    // The written page uses CRLF line endings and Shift_JIS text, which is why the title is
    // searched for as Shift_JIS bytes.
    EXPECT_EQ(page.substr(0, 8), "<html>\r\n");
    EXPECT_NE(page.find(ToSjis("家計簿の日...").bytes()), std::string::npos);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], NoticeAlertText(false, false));
}

TEST_F(UpdateCheckTest, WhatTheIndexChangesAndShows)
{
    struct Case {
        const char* what;
        int storedId, storedBuild;
        bool noticeViewed, versionViewed;
        int notice, build;
        bool expectNoticeViewed, expectVersionViewed, expectListFetch;
    };
    // A new notice number clears the notice flag and fetches the list. A build clears the version
    // flag only when it is above both the stored build and 700. For example, 740 to 730 and 600 to
    // 650 change nothing, while 720 to 730 clears it.
    const Case cases[] = {
        {"nothing new", 4, 730, true, true, 4, 730, true, true, false},
        {"build above the program's, already reported", 4, 740, true, true, 4, 730, true, true,
         false},
        {"build not above the program's own", 4, 600, true, true, 4, 650, true, true, false},
        {"new build only", 4, 720, true, true, 4, 730, true, false, false},
        {"unviewed flags stay unviewed", 4, 730, false, true, 4, 730, false, true, false},
        {"older notice number", 9, 730, true, true, 4, 730, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from default state. No case has a new notice, so the queue is empty
        // again after its single Answer.
        state = {};
        state.WebNoticeID = c.storedId;
        state.WebNoticeBuild = c.storedBuild;
        state.WebNoticeViewed = c.noticeViewed;
        state.WebNoticeVerViewed = c.versionViewed;
        shownPages.clear();
        alerts.clear();
        const auto check = TORZA_CheckUpgThread::Start(MakeSetup());
        http.Answer(200, IndexPage(c.notice, c.build));
        EXPECT_EQ(state.WebNoticeViewed, c.expectNoticeViewed);
        EXPECT_EQ(state.WebNoticeVerViewed, c.expectVersionViewed);
        // The stored ID takes the index's number even when it is lower, as in the 9-to-4 case.
        EXPECT_EQ(state.WebNoticeID, c.notice);
        EXPECT_EQ(http.requests.size(), c.expectListFetch ? 1u : 0u);
        EXPECT_TRUE(check->Finished());
        // Without a new notice the existing page is shown, even a missing one.
        EXPECT_EQ(shownPages, std::vector<std::string>{Page().string()});
        const std::string alert = NoticeAlertText(c.expectNoticeViewed, c.expectVersionViewed);
        EXPECT_EQ(alerts, alert.empty() ? std::vector<std::string>{}
                                        : std::vector<std::string>{alert});
    }
}

TEST_F(UpdateCheckTest, FailuresAreSilentAndStoreNothing)
{
    const std::string bodies[] = {
        "<html><notice>\r\n1\r\n2\r\n</notice>",              // too few lines
        "<notice>\r\n9\r\n5.9\r\nr\r\n9\r\n5\r\nr\r\n9\r\n</notice>", // no start marker
        "<html><notice>\r\n9\r\n5.9\r\nr\r\n9\r\n5\r\nr\r\n",     // no end marker
    };
    for (const std::string& body : bodies) {
        state = {};
        const auto check = TORZA_CheckUpgThread::Start(MakeSetup());
        http.Answer(200, body);
        EXPECT_TRUE(check->Finished());
    }
    // After a 500 reply nothing is stored: the default-constructed state is unchanged and no page
    // or alert appears.
    state = {};
    const auto failed = TORZA_CheckUpgThread::Start(MakeSetup());
    http.Answer(500, IndexPage(9, 999));
    EXPECT_TRUE(failed->Finished());
    EXPECT_EQ(state.WebNoticeID, 0);
    EXPECT_TRUE(state.WebNoticeViewed);
    EXPECT_TRUE(shownPages.empty());
    EXPECT_TRUE(alerts.empty());
}

TEST_F(UpdateCheckTest, FailedListKeepsTheOldPageButRecordsTheNoticeAndAlerts)
{
    // With a prior page on disk, a failed list fetch leaves it untouched. Notice 5 is still
    // recorded, and only the notice alert shows, since build 0 is not above 700.
    test::WriteFileBytes(Page(), "old page");
    const auto check = TORZA_CheckUpgThread::Start(MakeSetup());
    http.Answer(200, IndexPage(5, 0));
    ASSERT_EQ(http.requests.size(), 1u);
    http.Answer(404, "not here");
    EXPECT_EQ(test::ReadFileBytes(Page()), "old page");
    EXPECT_EQ(state.WebNoticeID, 5);
    EXPECT_TRUE(shownPages.empty());
    EXPECT_EQ(alerts, std::vector<std::string>{NoticeAlertText(false, true)});

    // A scrambled list is refused the same way.
    state = {};
    alerts.clear();
    const auto scrambled = TORZA_CheckUpgThread::Start(MakeSetup());
    http.Answer(200, IndexPage(6, 0));
    // A list holding EncryptedData under its root is refused like the 404: the old page stays and
    // one alert is still raised.
    http.Answer(200, "<?xml version=\"1.0\" ?>\r\n<orzanotice>\r\n<EncryptedData>\r\n00\r\n"
                     "</EncryptedData>\r\n</orzanotice>");
    EXPECT_EQ(test::ReadFileBytes(Page()), "old page");
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(UpdateCheckTest, NoHostNoRequestAndADroppedCheckIgnoresItsAnswer)
{
    UpdateCheckSetup setup = MakeSetup();
    // A host made only of spaces counts as none: the check finishes at once without a request.
    setup.host = "  ";
    EXPECT_TRUE(TORZA_CheckUpgThread::Start(setup)->Finished());
    EXPECT_TRUE(http.requests.empty());

    // A URL that already has a scheme keeps it, and the path is joined after its trailing slash.
    EXPECT_EQ(TORZA_CheckUpgThread::DocumentUrl("https://site.example/", kNoticeIndexPath),
              "https://site.example/money/ozmnidx.html");

    UpdateCheckList list;
    list.Start(MakeSetup());
    EXPECT_EQ(list.Running(), 1u);
    // Replacing the list drops the running check. The answer that still arrives for its queued
    // request then changes neither state nor alerts.
    list = UpdateCheckList{};
    http.Answer(200, IndexPage(9, 999));
    EXPECT_EQ(state.WebNoticeID, 0);
    EXPECT_TRUE(alerts.empty());
}

} // namespace
} // namespace orza
