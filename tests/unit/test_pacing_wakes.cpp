/*
 * Pacing with keys and buttons, on a clock of the test's own: a key that
 * comes while the editor sleeps ends the sleep at once, is taken in at the
 * end of the wait during which it came, and what it does is presented by
 * the very next wait, refresh or not; a wait long enough to be seen is
 * still slept to its end, the pointer's motion still waits for the
 * refresh, and the editor is back in step with real time after one more
 * sleep.
 */
#include "host/pacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>

namespace {

enum : int64_t { REFRESH_HZ = 60, WAIT_MS = 5, US_PER_MS = 1000 };

// The test's clock and the inputs still to come, each at its time.
struct Arrival {
    int64_t at;
    bool wakes;
};
struct FakeHost {
    int64_t now = 0;
    std::deque<Arrival> to_come;
    long shows = 0;
};
FakeHost host;

int64_t fake_now() { return host.now; }

// Files what has come by now.
void fake_look() {
    while (!host.to_come.empty() && host.to_come.front().at <= host.now) {
        pacing_arrived(host.to_come.front().wakes, host.now - host.to_come.front().at);
        host.to_come.pop_front();
    }
}

// The clock jumps to `until`, or to the next arrival before it.
void fake_sleep(int64_t until) {
    if (!host.to_come.empty() && (until < 0 || host.to_come.front().at <= until))
        host.now = host.to_come.front().at > host.now ? host.to_come.front().at : host.now;
    else if (until >= 0 && until > host.now)
        host.now = until;
    fake_look();
}

void fake_show() { host.shows++; }

const PacingPlatform FAKE = {fake_now, fake_look, fake_sleep, fake_show};

class PacingWakesTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = FakeHost{};
        pacing_start(&FAKE, REFRESH_HZ);
    }
    // Runs pass waits (a present first when due) until the editor's clock
    // reaches `until_us`; the number of waits.
    int waits_until(int64_t until_us) {
        int n = 0;
        while (pacing_editor_now() < until_us) {
            if (pacing_present_due(WAIT_MS))
                pacing_presented(true);
            pacing_wait(WAIT_MS);
            n++;
        }
        return n;
    }
};

// ---------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------

// Keys and a button, each coming while the editor sleeps through the wait
// in which a refresh falls (with no work between waits, the waits end at
// every 5 ms): each ends the sleep when it comes (the clock stands at its
// time, not at the wait's end), is taken in at the end of that wait, and
// the next wait presents although no refresh falls in it.  After one more
// sleep real time has caught up with the editor.
TEST_F(PacingWakesTest, AKeyEndsTheSleepAndIsPresentedByTheNextWait) {
    struct Case {
        int64_t at_us;       // when it comes: after refresh 13, 19 or 25
        int64_t wait_end_us; // the end of the wait it comes in
    };
    for (Case c : {Case{218000, 220000}, Case{317000, 320000}, Case{419500, 420000}}) {
        SCOPED_TRACE("input at " + std::to_string(c.at_us) + " us");
        waits_until(c.at_us - 20000);
        host.to_come.push_back(Arrival{c.at_us, true});
        int taken = 0;
        while (taken == 0) {
            if (pacing_present_due(WAIT_MS))
                pacing_presented(true);
            taken = pacing_wait(WAIT_MS);
        }
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(host.now, c.at_us) << "slept past the key";
        EXPECT_EQ(pacing_editor_now(), c.wait_end_us);
        // Its step's wait presents, refresh or not, and hands it over at once.
        long shows = host.shows;
        EXPECT_TRUE(pacing_present_due(WAIT_MS));
        pacing_presented(true);
        pacing_wait(WAIT_MS);
        EXPECT_EQ(host.shows, shows + 1);
        EXPECT_GE(host.now, c.wait_end_us + (int64_t)WAIT_MS * US_PER_MS);
        // The next present is a refresh's again.
        int64_t editor = pacing_editor_now();
        int64_t refresh = 0;
        while (refresh * 1000000 / REFRESH_HZ < editor)
            refresh++;
        EXPECT_EQ(pacing_present_due(WAIT_MS),
                  refresh * 1000000 / REFRESH_HZ < editor + (int64_t)WAIT_MS * US_PER_MS);
        pacing_wait(WAIT_MS);
    }
}

// The pointer's motion does not wake the editor: it sleeps on to the next
// refresh, and the motion is taken in at the end of its own wait there.
TEST_F(PacingWakesTest, MotionWaitsForTheRefresh) {
    waits_until(100000);
    int64_t start = pacing_editor_now();
    host.now = start;
    host.to_come.push_back(Arrival{start + 1000, false});
    int taken = 0, waits = 0;
    while (taken == 0) {
        if (pacing_present_due(WAIT_MS))
            pacing_presented(true);
        taken = pacing_wait(WAIT_MS);
        waits++;
    }
    EXPECT_EQ(waits, 1) << "taken in at the end of the wait it came in";
    EXPECT_GT(host.now, start + (int64_t)WAIT_MS * US_PER_MS) << "woken by the motion";
}

// A wait long enough to be seen (a prompt's, the strips' rest) keeps its
// length in real time: a key in it is taken in at its end, after the sleep.
TEST_F(PacingWakesTest, ASeenWaitIsSleptToItsEnd) {
    enum : int64_t { SEEN_MS = 40 };
    waits_until(200000);
    while (host.now > pacing_editor_now()) // in step with real time
        pacing_wait(WAIT_MS);
    int64_t start = pacing_editor_now();
    host.to_come.push_back(Arrival{start + 10000, true});
    EXPECT_TRUE(pacing_present_due(SEEN_MS));
    pacing_presented(true);
    EXPECT_EQ(pacing_wait(SEEN_MS), 1);
    EXPECT_EQ(host.now, start + SEEN_MS * US_PER_MS);
}

} // namespace
