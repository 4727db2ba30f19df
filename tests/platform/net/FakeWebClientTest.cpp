/*
 * Checks FakeWebClient, which answers requests from prepared responses, so that code built on
 * WebClient can be tested with chosen answers and timing. Responses are set by address; a sent
 * request ends at the next Poll or, with automatic completion off, when the test calls Complete or
 * CompleteAll. Abort and shutdown give the same error texts as CurlWebClient does.
 */
#include "platform/net/FakeWebClient.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

TEST(FakeWebClient, AnswersCannedResponsesAtTheNextPoll) {
  FakeWebClient client;
  client.Respond("http://host/a.txt", "alpha");
  client.Respond("http://host/gone", "", 410);
  client.RespondWithError("http://host/down", "Cannot connect to destination host");
  auto a = client.Get("http://host/a.txt");
  auto gone = client.Get("http://host/gone");
  auto down = client.Get("http://host/down");
  auto unknown = client.Get("http://host/unknown");
  for (auto* r : {a.get(), gone.get(), down.get(), unknown.get()}) r->Send();
  EXPECT_FALSE(a->IsDone());
  client.Poll();
  EXPECT_EQ(a->text(), "alpha");
  EXPECT_EQ(a->error(), "");
  EXPECT_EQ(a->responseCode(), 200);
  EXPECT_EQ(gone->error(), "HTTP/1.1 410 Gone");
  EXPECT_EQ(down->error(), "Cannot connect to destination host");
  EXPECT_EQ(down->responseCode(), 0);
  // An address without a prepared response answers 404, so a forgotten Respond shows up as an
  // error and not as an endless wait.
  EXPECT_EQ(unknown->error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(client.sentUrls().size(), 4u);
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST(FakeWebClient, ManualCompletionAndProgress) {
  FakeWebClient client;
  client.SetAutoComplete(false);
  client.Respond("u1", "one");
  client.Respond("u2", "two");
  auto r1 = client.Get("u1");
  auto r2 = client.Get("u2");
  // Shares its address with r1 but is never sent, so Complete and CompleteAll must pass it over
  // and the sent count for "u1" stays 1.
  auto unsent = client.Get("u1");
  r1->Send();
  r2->Send();
  client.Poll();
  EXPECT_FALSE(r1->IsDone());
  client.SetProgress("u1", 0.25f);
  EXPECT_EQ(r1->progress(), 0.25f);
  EXPECT_EQ(r2->progress(), 0.0f);
  // Progress never claims completion before the request is done.
  client.SetProgress("u1", 1.0f);
  EXPECT_LT(r1->progress(), 1.0f);
  EXPECT_EQ(client.Complete("u1"), 1);
  EXPECT_TRUE(r1->IsDone());
  EXPECT_EQ(r1->progress(), 1.0f);
  EXPECT_FALSE(r2->IsDone());
  EXPECT_EQ(client.CompleteAll(), 1);
  EXPECT_EQ(r2->text(), "two");
  EXPECT_FALSE(unsent->IsDone());
  EXPECT_EQ(client.SentCount("u1"), 1);
}

TEST(FakeWebClient, AbortDestroyAndShutdown) {
  FakeWebClient client;
  client.SetAutoComplete(false);
  auto aborted = client.Get("a");
  auto dropped = client.Get("b");
  aborted->Send();
  dropped->Send();
  aborted->Abort();
  EXPECT_EQ(aborted->error(), "Request aborted");
  dropped.reset();
  EXPECT_EQ(client.inFlight(), 0u);

  auto outliving = std::make_unique<FakeWebClient>();
  auto request = outliving->Get("c");
  request->Send();
  outliving.reset();
  EXPECT_EQ(request->error(), "Web client shut down");
}

TEST(WebClient, CurrentIsTheInstalledClientUntilReset) {
  FakeWebClient fake;
  WebClient::SetCurrent(&fake);
  EXPECT_EQ(&WebClient::Current(), &fake);
  // The fake lives on this test's stack and must be uninstalled before it goes. After a null,
  // Current() still returns a client, just not this one.
  WebClient::SetCurrent(nullptr);
  EXPECT_NE(&WebClient::Current(), &fake);
}

}  // namespace
}  // namespace kst
