// The transfer of one source value through a parameter link: a plain link, one with a shape curve
// and one with an expression (evaluated under the link lock). "allocations" reports operator new
// calls per iteration (0 expected for all three).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "YBenchAllocations.h"
#include "model/multiparameters/YParameterLink.h"

namespace {

void BM_LinkTransfer(benchmark::State& state) {
  const int64_t kind = state.range(0);
  YParameterLink link(nullptr);
  link.SetRangeMode(0);
  link.SetBaseValue(0.4);
  if (kind == 1) {
    link.GetShape().ClearToPoint(0.0, 1.0);
    link.GetShape().AddPoint(0.5, 0.8);
    link.GetShape().Changed();
    link.UpdateShape();
    link.SetShapeEnabled(true);
  } else if (kind == 2) {
    link.SetExpression(YString("x*x*0.5 + p1*0.25"));
    link.SetExpressionEnabled(true);
    link.UpdateExpression(false);
  }
  double x = 0.0;
  double sum = 0.0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    x += 0.001;
    if (x > 1.0) x = 0.0;
    sum += link.Transfer(x, nullptr);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.SetLabel(kind == 0 ? "plain" : (kind == 1 ? "shape" : "expression"));
}
BENCHMARK(BM_LinkTransfer)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
