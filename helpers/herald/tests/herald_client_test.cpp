// Escaping, the pointer-file list, the answers and the bounded HTTP exchange.
#include <gtest/gtest.h>

#include <chrono>

#include "LoopbackHttpServer.h"
#include "UpdateClient.h"

using namespace herald;

namespace {

TEST(HeraldClientTest, EscapesQueryTexts) {
  const struct {
    const char *text;
    const char *escaped;
  } cases[] = {
      {"linux-x86_64.v1~", "linux-x86_64.v1~"},
      {"a b&c=d?e#f/g%h+i", "a%20b%26c%3Dd%3Fe%23f%2Fg%25h%2Bi"},
      {"V\xC3\xA4nt", "V%C3%A4nt"},
      {"\r\n", "%0D%0A"},
  };
  for (const auto &c : cases) EXPECT_EQ(UrlEscape(c.text), c.escaped) << c.text;
}

TEST(HeraldClientTest, ParsesMirrorLinks) {
  using List = std::vector<std::string>;
  const struct {
    const char *body;
    std::optional<List> mirrors;
  } cases[] = {
      {"mirror_links:a.example,b.example\r\n", List{"a.example", "b.example"}},
      {"mirror_links:a,,b", List{"a", "", "b"}},
      {"mirror_links:a,\r\n", List{"a"}},
      {"mirror_links:a\r\n,b\n", List{"a", "b"}},
      {"mirror_links:", List{}},
      {"mirrors:a", std::nullopt},
      {" mirror_links:a", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto &c : cases) EXPECT_EQ(ParseMirrorLinks(c.body, 16), c.mirrors) << c.body;
  EXPECT_EQ(ParseMirrorLinks("mirror_links:a,b,c,d", 2), (List{"a", "b"}));
}

TEST(HeraldClientTest, JudgesScriptAnswers) {
  const struct {
    const char *body;
    Answer answer;
    uint32_t flags;
    const char *link;
  } cases[] = {
      {"NO_UPDATES", Answer::kNoUpdates, 0, ""},
      {"ERROR_IN_PARAMS", Answer::kErrorInParams, 0, ""},
      {"ERROR_NO_SERVICE", Answer::kErrorNoService, 0, ""},
      {"herald_upgrade:/get/v3", Answer::kOffer, 2, "http://h.example/get/v3"},
      {"herald_renewal:/renew", Answer::kOffer, 4, "http://h.example/renew"},
      {"herald_both:/both", Answer::kOffer, 6, "http://h.example/both"},
      // No path: a link that would name another host is not made.
      {"herald_upgrade:@evil.example/x", Answer::kOffer, 2, ""},
      {"herald_upgrade:.evil.example/x", Answer::kOffer, 2, ""},
      {"herald_upgrade::8080/x", Answer::kOffer, 2, ""},
      {"NO_UPDATES\r\n", Answer::kNone, 0, ""},
      {"no_updates", Answer::kNone, 0, ""},
      {"<html>busy</html>", Answer::kNone, 0, ""},
      {"", Answer::kNone, 0, ""},
  };
  for (const auto &c : cases) {
    ScriptResult result = JudgeScriptAnswer(c.body, "h.example");
    EXPECT_EQ(result.answer, c.answer) << c.body;
    EXPECT_EQ(result.flags, c.flags) << c.body;
    EXPECT_EQ(result.link, c.link) << c.body;
  }
}

TEST(HeraldClientTest, RequestCarriesUserAgentAndNoHost) {
  EXPECT_EQ(HttpRequest("/p?x=1"), "GET /p?x=1 HTTP/1.0\r\nUser-Agent: HeraldWin64/1.0Build 70\r\n\r\n");
}

class HeraldExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start("127.0.0.1")); }
  std::optional<std::string> Get(const std::string &path, int timeoutMs = 2000) {
    return HttpExchange("127.0.0.1", server_.Port(), HttpRequest(path), timeoutMs, 4096);
  }
  heraldtest::LoopbackHttpServer server_;
};

TEST_F(HeraldExchangeTest, ReturnsTheBodyAfterTheBlankLine) {
  server_.Answer("/ok", "line one\r\n\r\nline two");
  server_.AnswerRaw("/headless", "no blank line here");
  EXPECT_EQ(Get("/ok"), "line one\r\n\r\nline two");
  EXPECT_EQ(Get("/headless"), "");
}

TEST_F(HeraldExchangeTest, GivesUpAtTheTimeOut) {
  server_.Silent("/slow");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Get("/slow", 300), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(HeraldExchangeTest, RefusesAnswersOverTheSizeCap) {
  server_.Answer("/big", std::string(100000, 'x'));
  EXPECT_EQ(Get("/big"), std::nullopt);
}

TEST_F(HeraldExchangeTest, UnreachableHostsFail) {
  EXPECT_EQ(HttpExchange("", server_.Port(), HttpRequest("/"), 500, 4096), std::nullopt);
  server_.Stop();  // nobody listens any more
  EXPECT_EQ(Get("/"), std::nullopt);
}

}  // namespace
