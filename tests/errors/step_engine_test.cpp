/*
 * Runs small step tables through a StepEngine and checks which steps run, in what order, and where
 * the flow goes on after an error. The fixture's steps write their names to one shared log, so a
 * test states the expected flow as a list of names. An error test sets failing_step, fail_code and
 * handler_action first, then calls run(), which turns a thrown ProgramEnd into an Ending to
 * compare. The StepTable tests build routines directly and expect std::logic_error for a faulty
 * table.
 */
#include "errors/step_engine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "errors/program_end.h"
#include "errors/raised_error.h"

namespace korvalto::errors {
namespace {

// A small program in the diary's shape: steps that record their names, one of which raises,
// a frame-like routine called from a stage-300 step, and a handler whose behaviour the test
// chooses.
class StepEngineTest : public ::testing::Test {
 protected:
  struct Fatal {
    std::uint16_t code;
    Stage stage;
    std::size_t step;
  };

  // The callbacks capture this and read the members when a step runs, not here, so it does no harm
  // that those members are initialised after the engine. The third leaves by the exception of
  // end_program(), so the engine gets no return from it.
  StepEngine engine{{[this] { ++hooks; }, [this] { return hook_allowed; },
                     [this](std::uint16_t code, Stage stage, FailingPoint point) {
                       fatal.push_back({code, stage, point.step});
                       end_program(Ending::fatal_report);
                     }}};
  std::vector<std::string> log;
  std::vector<Fatal> fatal;
  std::vector<std::pair<std::uint16_t, std::uint32_t>> handled;  // code, stage seen on entry
  int hooks = 0;
  bool hook_allowed = true;
  std::uint16_t fail_code = 0;  // raised by the step called "fails"
  // Called by the handler's second step. A test that lets an error reach the handler must set it
  // first, since calling an empty std::function throws std::bad_function_call.
  std::function<void()> handler_action;

  // A step that logs its name, then raises when the test makes it the failing step.
  Step step(Stage stage, std::string_view name, std::function<void()> extra = {}) {
    // The order matters: a failing step is in the log because its name goes in before the raise,
    // and its extra work is not done because that comes last.
    return {stage, name, [this, name, extra] {
              log.emplace_back(name);
              raise_if(std::string(name));
              if (extra) extra();
            }};
  }

  // "read" tests whether to skip to "greet"; "rename" goes on at "rewrite entry" only when
  // the test asks for it, through "detour".
  Routine frame{
      routine::frame, "frame", {step(500, "corner"), step(500, "edge"), step(500, "side")}};
  // The first step copies the code and stage before the second one acts, because after a resume
  // the code reads 0 again. The stage copied is that of the step that failed, not the handler's
  // own 500.
  Routine handler{
      routine::handler,
      "handler",
      {step(500, "report",
            [this] { handled.emplace_back(engine.last_error_code(), engine.last_error_stage()); }),
       step(500, "decide", [this] { handler_action(); })}};
  // Stage 300 begins at "draw" and 500 at "delete", while "draw" runs a routine whose own steps
  // are at 500. Tests count offsets in the log from this table, so a step added in front of "draw"
  // shifts them.
  Routine program{routine::day,
                  "program",
                  {
                      step(0, "install", [this] { engine.install_handler(handler); }),
                      step(100, "open"),
                      step(100, "read"),
                      test_step(
                          100, "skip the frame?", [this] { return skip_frame; }, "greet"),
                      step(300, "draw", [this] { engine.run(frame); }),
                      step(300, "greet"),
                      step(500, "delete"),
                      step(500, "rename"),
                      step(500, "rewrite entry"),
                      step(500, "close"),
                  }};

  // With fail_once the code is cleared before the raise, so a step that the handler restarts
  // passes the second time; without that, resuming at the failing step would loop forever. The
  // local copy keeps the code for raise().
  void raise_if(const std::string& where) {
    if (where == failing_step && fail_code != 0) {
      const std::uint16_t code = fail_code;
      if (fail_once) fail_code = 0;
      raise(code);
    }
  }

  Ending run() {
    try {
      engine.run(program);
    } catch (const ProgramEnd& end) {
      return end.how;
    }
    return Ending::diary;
  }

  std::string failing_step;
  bool fail_once = true;
  bool skip_frame = false;
};

// The program has 10 steps and the frame 3, which makes 13 hooks. The log has 12 names, because
// "skip the frame?" is not made by step() and writes nothing.
TEST_F(StepEngineTest, RunsEveryStepInOrderWithTheHookBeforeEach) {
  EXPECT_EQ(run(), Ending::diary);
  EXPECT_EQ(log,
            (std::vector<std::string>{"install", "open", "read", "draw", "corner", "edge", "side",
                                      "greet", "delete", "rename", "rewrite entry", "close"}));
  EXPECT_EQ(hooks, 13);  // every step, the test among them
}

TEST_F(StepEngineTest, NoHookWhileItIsNotAllowed) {
  hook_allowed = false;
  run();
  EXPECT_EQ(hooks, 0);
}

struct StageCase {
  const char* step;
  std::uint32_t stage;
};
// The case's name in the test's name: its failing step.
void PrintTo(const StageCase& c, std::ostream* out) {
  *out << c.step;
}

class StageAttribution : public StepEngineTest, public ::testing::WithParamInterface<StageCase> {};

// A stage's first step reports the new stage; the frame reports 500 even when it is drawn
// during stage 300.
TEST_P(StageAttribution, TheHandlerLearnsTheStageOfTheFailingStep) {
  failing_step = GetParam().step;
  fail_code = 53;
  handler_action = [] { end_program(Ending::error); };
  EXPECT_EQ(run(), Ending::error);
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0], (std::pair<std::uint16_t, std::uint32_t>{53, GetParam().stage}));
}

// "open" and "delete" are the first steps at 100 and 500, so an engine that still held the stage
// of the step before would report 0 and 300. "edge" lies in the frame, which "draw" calls at 300.
INSTANTIATE_TEST_SUITE_P(Steps, StageAttribution,
                         ::testing::Values(StageCase{"open", 100}, StageCase{"edge", 500},
                                           StageCase{"delete", 500}));

// The step raises before it gets to install_handler(), so the engine has no handler to run and
// handler_action can stay empty.
TEST_F(StepEngineTest, AnErrorBeforeTheHandlerIsInstalledGetsTheFatalReportAtStageZero) {
  failing_step = "install";
  fail_code = 5;
  EXPECT_EQ(run(), Ending::fatal_report);
  ASSERT_EQ(fatal.size(), 1u);
  EXPECT_EQ(fatal[0].code, 5);
  EXPECT_EQ(fatal[0].stage, 0);
  EXPECT_TRUE(handled.empty());
}

TEST_F(StepEngineTest, ResumeAtTheNextStepSkipsTheRestOfTheFailingStep) {
  failing_step = "delete";
  fail_code = 53;
  handler_action = [this] { engine.resume_next(); };
  EXPECT_EQ(run(), Ending::diary);
  EXPECT_EQ(
      std::vector<std::string>(log.end() - 6, log.end()),
      (std::vector<std::string>{"delete", "report", "decide", "rename", "rewrite entry", "close"}));
  EXPECT_EQ(engine.last_error_code(), 0);
  EXPECT_EQ(engine.last_error_stage(), 500u);
  EXPECT_FALSE(engine.handler_running());
}

TEST_F(StepEngineTest, ResumeAtAStepRestartsItFromItsBeginning) {
  failing_step = "rewrite entry";
  fail_code = 55;
  handler_action = [this] { engine.resume_at(program.step("rewrite entry")); };
  EXPECT_EQ(run(), Ending::diary);
  EXPECT_EQ(
      std::vector<std::string>(log.end() - 5, log.end()),
      (std::vector<std::string>{"rewrite entry", "report", "decide", "rewrite entry", "close"}));
}

// Going on at a step of the program abandons the frame: "side" does not run, nor do "greet",
// "delete" and "rename", which lie before the target.
TEST_F(StepEngineTest, ResumeAtAProgramStepFromInsideACalledRoutine) {
  failing_step = "edge";
  fail_code = 55;
  handler_action = [this] { engine.resume_at(program.step("rewrite entry")); };
  EXPECT_EQ(run(), Ending::diary);
  EXPECT_EQ(
      std::vector<std::string>(log.begin() + 4, log.end()),
      (std::vector<std::string>{"corner", "edge", "report", "decide", "rewrite entry", "close"}));
}

// The next step is counted in the routine that failed, so "side" follows "edge"; when the frame is
// done, the program goes on after "draw".
TEST_F(StepEngineTest, ResumeAtTheNextStepInsideACalledRoutineFinishesThatRoutine) {
  failing_step = "edge";
  fail_code = 53;
  handler_action = [this] { engine.resume_next(); };
  EXPECT_EQ(run(), Ending::diary);
  EXPECT_EQ(std::vector<std::string>(log.begin() + 4, log.begin() + 10),
            (std::vector<std::string>{"corner", "edge", "report", "decide", "side", "greet"}));
}

// The handler is still running when it raises 61, and it is not entered a second time: the fatal
// callback gets the new code instead.
TEST_F(StepEngineTest, AnErrorInsideTheHandlerGetsTheFatalReportWithTheHandlersStage) {
  failing_step = "open";
  fail_code = 53;
  handler_action = [] { raise(61); };
  EXPECT_EQ(run(), Ending::fatal_report);
  ASSERT_EQ(fatal.size(), 1u);
  EXPECT_EQ(fatal[0].code, 61);
  EXPECT_EQ(fatal[0].stage, 500);
  EXPECT_EQ(engine.last_error_stage(), 100u);  // the trapped error's, not the handler's
}

TEST_F(StepEngineTest, InternalFailuresNeverReachTheHandler) {
  failing_step = "open";
  fail_code = 256;
  // Would let the run finish as Ending::diary if the handler were called, so the fatal report
  // shows that 256 passed by a handler that was installed.
  handler_action = [this] { engine.resume_next(); };
  EXPECT_EQ(run(), Ending::fatal_report);
  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(fatal.at(0).code, 256);
}

TEST_F(StepEngineTest, ATestThatHoldsGoesOnAtItsTarget) {
  skip_frame = true;
  run();
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
            (std::vector<std::string>{"install", "open", "read", "greet"}));
}

TEST_F(StepEngineTest, AGoToLoopsBackToItsTarget) {
  int passes = 0;
  // On passes 1 and 2 the test does not hold and the flow falls through to "again", which jumps
  // back; on pass 3 it jumps over that to "after". The test and the go-to write nothing to the
  // log.
  Routine loop{routine::day,
               "loop",
               {step(300, "count", [&] { ++passes; }),
                test_step(
                    300, "done?", [&] { return passes == 3; }, "after"),
                go_to_step(300, "again", "count"), step(300, "after")}};
  engine.run(loop);
  EXPECT_EQ(log, (std::vector<std::string>{"count", "count", "count", "after"}));
}

// A routine built part by part builds a part only when the flow first reaches it, and
// end_run() ends the flow after the step that asks it, from inside a called routine too.
TEST_F(StepEngineTest, APartIsBuiltOnlyWhenTheFlowReachesIt) {
  std::vector<int> built;
  // Makes a builder that notes its number when called, so built shows which parts exist and that
  // none was built twice.
  const auto part = [&built](int number, std::vector<Step> steps) {
    return [&built, number, steps] {
      built.push_back(number);
      return steps;
    };
  };
  Routine ends_inside{routine::frame, "ends", {step(500, "inner", [this] { engine.end_run(); })}};
  const struct {
    bool end_in_called_routine;
    std::vector<std::string> ran;
  } cases[] = {{false, {"first", "ends here"}}, {true, {"first", "call", "inner"}}};
  for (const auto& c : cases) {
    const bool in_called = c.end_in_called_routine;
    // Made anew in each pass, since a routine keeps the parts it has built. Both cases stop in
    // part 2, so "after" does not run although its part is built, and part 3 is not reached.
    Routine day{routine::day,
                "parts",
                Routine::PartByPart{},
                {part(1, {step(100, "first")}),
                 part(2, {step(300, in_called ? "call" : "ends here",
                               [&] { in_called ? engine.run(ends_inside) : engine.end_run(); }),
                          step(300, "after")}),
                 part(3, {step(500, "never")})}};
    log.clear();
    built.clear();
    engine.run(day);
    EXPECT_EQ(log, c.ran);
    EXPECT_TRUE(engine.run_ended());
    EXPECT_EQ(built, (std::vector<int>{1, 2}));
    EXPECT_EQ(day.size(), 4u);  // asking the size builds the rest
    EXPECT_EQ(built, (std::vector<int>{1, 2, 3}));
    // The ended engine would still answer true in the second case. The step lambdas reach the
    // engine through this, so they use the new one.
    engine = StepEngine{{[] {}, [] { return true; },
                         [](std::uint16_t, Stage, FailingPoint) {}}};  // run_ended() again false
  }
}

TEST(StepTable, AFaultInALaterPartIsFoundWhenThatPartIsBuilt) {
  const auto act = [] {};
  // Each part is sound alone, and the name is a duplicate only across the two. has_step(0) builds
  // just the first part and passes; has_step(1) needs the second and meets the fault.
  const Routine faulty{routine::day,
                       "faulty",
                       Routine::PartByPart{},
                       {[&] { return std::vector<Step>{Step(100, "same", act)}; },
                        [&] { return std::vector<Step>{Step(300, "same", act)}; }}};
  EXPECT_TRUE(faulty.has_step(0));
  EXPECT_THROW(faulty.has_step(1), std::logic_error);
  const Routine misspelt{routine::day, "misspelt", Routine::PartByPart{}, {[&] {
                           return std::vector<Step>{go_to_step(100, "away", "nowhere")};
                         }}};
  EXPECT_THROW(misspelt.has_step(0), std::logic_error);
}

// A fault in a table is found when the routine is built, never when a step runs.
TEST(StepTable, FaultsAreFoundWhenTheRoutineIsBuilt) {
  const auto act = [] {};
  const auto holds = [] { return true; };
  EXPECT_THROW(Routine(routine::day, "misspelt target",
                       {test_step(300, "first", holds, "secnd"), Step(300, "second", act)}),
               std::logic_error);
  EXPECT_THROW(Routine(routine::day, "two names alike",
                       {Step(300, "same", act), Step(300, "other", act), Step(300, "same", act)}),
               std::logic_error);
  EXPECT_THROW(Routine(routine::day, "a go-to nowhere", {go_to_step(300, "away", "")}),
               std::logic_error);
  const Routine good(routine::day, "good", {Step(300, "only", act)});
  EXPECT_THROW(good.step("missing"), std::logic_error);
  EXPECT_EQ(good.step("only").index, 0u);
}

}  // namespace
}  // namespace korvalto::errors
