#include "platform/programs/compiler/ordered_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

namespace compiler {
namespace {

struct Shape {
  std::size_t items, threads, window;
};

// Every result comes out once, in item order, and no worker runs further ahead of the consumer
// than the window allows, whatever the mix of threads, window and item count (including item
// counts that are not a multiple of the half window the consumer waits for).
TEST(OrderedPipelineTest, HandsOutEveryResultInOrderWithinTheWindow) {
  for (const Shape shape : {Shape{0, 2, 4}, Shape{1, 1, 1}, Shape{7, 1, 1}, Shape{100, 2, 16},
                            Shape{333, 4, 3}, Shape{1000, 8, 32}, Shape{57, 16, 2}}) {
    SCOPED_TRACE("items " + std::to_string(shape.items) + ", threads " +
                 std::to_string(shape.threads) + ", window " + std::to_string(shape.window));
    std::atomic<std::size_t> taken{0};
    std::atomic<bool> ranAhead{false};
    OrderedPipeline<std::size_t> pipeline(shape.items, shape.threads, shape.window,
                                          [&](std::size_t item, std::size_t worker) {
                                            if (item > taken + shape.window) ranAhead = true;  // taken lags by one
                                            if (worker >= shape.threads) ranAhead = true;
                                            // Uneven job lengths, so results finish out of order.
                                            if (item % 7 == 0)
                                              std::this_thread::sleep_for(
                                                  std::chrono::microseconds(50));
                                            return item * 3;
                                          });
    for (std::size_t i = 0; i < shape.items; ++i) {
      ASSERT_EQ(pipeline.Take(), i * 3);
      taken = i + 1;
    }
    EXPECT_FALSE(ranAhead);
  }
}

// A consumer that stops early (a failed compile) must not leave the workers hanging.
TEST(OrderedPipelineTest, StopsWhenTheConsumerGivesUpEarly) {
  std::atomic<std::size_t> ran{0};
  {
    OrderedPipeline<int> pipeline(10000, 4, 8, [&](std::size_t, std::size_t) {
      ++ran;
      return 1;
    });
    EXPECT_EQ(pipeline.Take(), 1);
  }
  EXPECT_LT(ran.load(), 10000u);
}

}  // namespace
}  // namespace compiler
