// One drag of a large sketch solved through SketchSolver, beside libslvs solving the same system
// built by hand in the same run. The sketch is 100 rectangles in a chain, each one's first corner
// on the previous one's opposite corner: 400 lines, their joins, horizontal and vertical
// constraints, each rectangle's width and every other one's height (1,049 constraints). The drag
// moves the last rectangle's far corner by (3, 2) and holds it there; the rest follows.
//
//   korvane_sketch_solve_bench [benchmark flags]
#include <benchmark/benchmark.h>

// slvs.h uses memset without including its header.
#include <cstring>

#include <slvs.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ModelCore/Sketch/MTSketch.h"
#include "ModelCore/Sketch/SketchSolver.h"

namespace {

using ModelCore::MTSketch;
using ModelCore::MTSketchConstraint;
using CKind = ModelCore::MTSketchConstraintKind;

constexpr int kRectangles = 100;
constexpr double kWidth = 10, kHeight = 5;

struct Chain {
  MTSketch sketch;
  std::int32_t dragged = -1;  // the point the drag holds
};

// The chain, its dragged corner already moved.
Chain MakeChain() {
  Chain chain;
  MTSketch& sketch = chain.sketch;
  std::int32_t previousFar = -1;
  for (int i = 0; i < kRectangles; ++i) {
    const gp_Pnt2d corner(kWidth * i, kHeight * i);
    const auto lines = *sketch.AddRectangle(corner, gp_Pnt2d(corner.X() + kWidth, corner.Y() + kHeight));
    const auto& e = sketch.Entities();
    if (previousFar >= 0) sketch.AddConstraint({CKind::Coincident, {e[lines[0]].Points[0], previousFar}, {-1, -1}, 0});
    sketch.AddConstraint({CKind::Distance, {-1, -1}, {lines[0], -1}, kWidth});
    if (i % 2 == 0) sketch.AddConstraint({CKind::Distance, {-1, -1}, {lines[1], -1}, kHeight});
    previousFar = e[lines[1]].Points[1];
  }
  chain.dragged = previousFar;
  std::vector<gp_Pnt2d> points = sketch.Points();
  points[previousFar].Translate(gp_Vec2d(3, 2));
  sketch.SetGeometry(std::move(points), std::vector<double>(sketch.Entities().size(), 0.0));
  return chain;
}

// The same system as libslvs's own structures: the fixed XY plane in group 1, the points, lines and
// constraints in group 2, the dragged point held.
struct HandBuilt {
  std::vector<Slvs_Param> params;
  std::vector<Slvs_Entity> entities;
  std::vector<Slvs_Constraint> constraints;
  std::vector<Slvs_hConstraint> failed;

  explicit HandBuilt(const Chain& chain) {
    auto param = [&](double value, Slvs_hGroup group) {
      const auto h = static_cast<Slvs_hParam>(params.size() + 1);
      params.push_back(Slvs_MakeParam(h, group, value));
      return h;
    };
    auto entity = [&](Slvs_Entity e) {
      e.h = static_cast<Slvs_hEntity>(entities.size() + 1);
      entities.push_back(e);
      return e.h;
    };
    const Slvs_hEntity origin = entity(Slvs_MakePoint3d(0, 1, param(0, 1), param(0, 1), param(0, 1)));
    const Slvs_hEntity normal = entity(Slvs_MakeNormal3d(0, 1, param(1, 1), param(0, 1), param(0, 1), param(0, 1)));
    const Slvs_hEntity plane = entity(Slvs_MakeWorkplane(0, 1, origin, normal));
    std::vector<Slvs_hEntity> points, lines;
    for (const gp_Pnt2d& p : chain.sketch.Points()) {
      const Slvs_hParam u = param(p.X(), 2);
      param(p.Y(), 2);
      points.push_back(entity(Slvs_MakePoint2d(0, 2, plane, u, u + 1)));
    }
    for (const auto& e : chain.sketch.Entities())
      lines.push_back(entity(Slvs_MakeLineSegment(0, 2, plane, points[e.Points[0]], points[e.Points[1]])));
    auto constraint = [&](int type, double value, Slvs_hEntity a, Slvs_hEntity b, Slvs_hEntity ea) {
      const auto h = static_cast<Slvs_hConstraint>(constraints.size() + 1);
      constraints.push_back(Slvs_MakeConstraint(h, 2, type, plane, value, a, b, ea, 0));
    };
    for (const MTSketchConstraint& c : chain.sketch.Constraints()) {
      switch (c.Kind) {
        case CKind::Coincident: constraint(SLVS_C_POINTS_COINCIDENT, 0, points[c.Points[0]], points[c.Points[1]], 0); break;
        case CKind::Horizontal: constraint(SLVS_C_HORIZONTAL, 0, 0, 0, lines[c.Entities[0]]); break;
        case CKind::Vertical: constraint(SLVS_C_VERTICAL, 0, 0, 0, lines[c.Entities[0]]); break;
        case CKind::Distance: {
          const auto& ends = chain.sketch.Entities()[c.Entities[0]].Points;
          constraint(SLVS_C_PT_PT_DISTANCE, c.Value, points[ends[0]], points[ends[1]], 0);
          break;
        }
        default: std::abort();
      }
    }
    constraint(SLVS_C_WHERE_DRAGGED, 0, points[chain.dragged], 0, 0);
    failed.resize(constraints.size() + 1);
  }

  int Solve(std::vector<Slvs_Param>& working) {
    Slvs_System system{};
    system.param = working.data();
    system.params = static_cast<int>(working.size());
    system.entity = entities.data();
    system.entities = static_cast<int>(entities.size());
    system.constraint = constraints.data();
    system.constraints = static_cast<int>(constraints.size());
    system.calculateFaileds = 1;
    system.failed = failed.data();
    system.faileds = static_cast<int>(failed.size());
    Slvs_Solve(&system, 2);
    return system.result;
  }
};

void BM_SketchSolver(benchmark::State& state) {
  const Chain chain = MakeChain();
  for (auto _ : state) {
    state.PauseTiming();
    MTSketch sketch = chain.sketch;
    state.ResumeTiming();
    const auto result = ModelCore::SketchSolver::Solve(sketch, chain.dragged);
    if (!result.Okay()) {
      state.SkipWithError("the solver did not solve the drag");
      break;
    }
    benchmark::DoNotOptimize(sketch);
  }
  state.counters["constraints"] = static_cast<double>(chain.sketch.Constraints().size());
  state.SetLabel("baseline=BM_HandBuiltSolve");
}
BENCHMARK(BM_SketchSolver)->Unit(benchmark::kMillisecond);

// The params are set back before each solve (a copy of 1,600 numbers), as the solve moves them.
void BM_HandBuiltSolve(benchmark::State& state) {
  const Chain chain = MakeChain();
  HandBuilt system(chain);
  std::vector<Slvs_Param> working;
  for (auto _ : state) {
    working = system.params;
    if (system.Solve(working) != SLVS_RESULT_OKAY) {
      state.SkipWithError("libslvs did not solve the drag");
      break;
    }
    benchmark::DoNotOptimize(working.data());
  }
  state.counters["constraints"] = static_cast<double>(system.constraints.size());
}
BENCHMARK(BM_HandBuiltSolve)->Unit(benchmark::kMillisecond);

// Both answer the same geometry: checked once before the figures are taken.
[[maybe_unused]] const bool kSame = [] {
  Chain chain = MakeChain();
  HandBuilt system(chain);
  std::vector<Slvs_Param> working = system.params;
  if (system.Solve(working) != SLVS_RESULT_OKAY) return false;
  MTSketch sketch = chain.sketch;
  if (!ModelCore::SketchSolver::Solve(sketch, chain.dragged).Okay()) return false;
  for (std::size_t i = 0; i < sketch.Points().size(); ++i) {
    // The plane takes the first seven params.
    const gp_Pnt2d hand(working[7 + 2 * i].val, working[8 + 2 * i].val);
    if (hand.Distance(sketch.Points()[i]) > 1e-9) {
      std::fprintf(stderr, "point %zu differs between the solver and the hand-built system\n", i);
      std::exit(1);
    }
  }
  return true;
}();

}  // namespace
