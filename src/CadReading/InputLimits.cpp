/*
 * Measures how deeply a file or a loaded model nests, so that a caller can turn it down before a
 * costly recursive step. StepNestingWithin scans raw text and needs no model, so it can run ahead
 * of the parser. The STEP and IGES measures number their definitions, collect the usages as a
 * graph and hand it to the shared Measure. WithinAssemblyBounds then compares the result with the
 * limits; a cycle arrives there as an empty optional and counts as out of bounds.
 */
#include "CadReading/InputLimits.h"

#include <algorithm>
#include <fstream>
#include <unordered_map>
#include <vector>

#include <IGESBasic_SingularSubfigure.hxx>
#include <IGESBasic_SubfigureDef.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>

namespace CadReading {

bool StepNestingWithin(const std::string& path, int limit) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return false;
  // State and depth live outside the read loop, so a string or comment cut by the end of a block
  // carries on in the next one.
  enum class State { Text, String, Slash, Comment, CommentStar } state = State::Text;
  int depth = 0;
  char buffer[1 << 16];
  while (stream) {
    stream.read(buffer, sizeof buffer);
    const std::streamsize count = stream.gcount();
    for (std::streamsize i = 0; i < count; ++i) {
      const char c = buffer[i];
      switch (state) {
        case State::Text:
          if (c == '(') {
            // The limit itself is allowed: with a limit of 2, "((" passes and a third open
            // parenthesis ends the scan.
            if (++depth > limit) return false;
          } else if (c == ')') {
            // A stray closing parenthesis must not take the depth below zero, where it would hide
            // a later opening one: ")((" counts 2, not 1.
            if (depth > 0) --depth;
          } else if (c == '\'') {
            state = State::String;
          } else if (c == '/') {
            state = State::Slash;
          }
          break;
        // A doubled quote inside a string leaves it and enters it again: the same result.
        case State::String:
          if (c == '\'') state = State::Text;
          break;
        case State::Slash:
          if (c == '*') {
            state = State::Comment;
          } else {
            // With i at 0 the step back gives -1, which the loop's increment returns to 0, so a
            // slash that ended the previous block works too.
            state = State::Text;
            --i;  // the character after a lone slash is ordinary text
          }
          break;
        case State::Comment:
          if (c == '*') state = State::CommentStar;
          break;
        case State::CommentStar:
          state = c == '/' ? State::Text : (c == '*' ? State::CommentStar : State::Comment);
          break;
      }
    }
  }
  // The last short read ends the loop with eof and fail set; bad alone marks a read error.
  return !stream.bad();
}

namespace {

// Nodes with their children, one entry per usage (a child used twice is listed twice).
using UsageGraph = std::vector<std::vector<int>>;

constexpr std::uint64_t kSaturated = ~std::uint64_t{0};

// Compares before adding, because a + b could already have wrapped: a > kSaturated - b holds
// exactly when the sum would pass the maximum.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) { return a > kSaturated - b ? kSaturated : a + b; }

// Depth and instances by a depth-first walk on the heap, each node measured once; a node met again
// while open closes a cycle. A node's instances are its usages and the instances below each.
std::optional<AssemblyMeasure> Measure(const UsageGraph& children, const std::vector<bool>& used) {
  enum : char { kNew, kOpen, kDone };
  const std::size_t count = children.size();
  std::vector<char> state(count, kNew);
  std::vector<AssemblyMeasure> below(count);
  AssemblyMeasure whole;
  for (std::size_t start = 0; start < count; ++start) {
    if (state[start] != kNew) continue;
    std::vector<std::pair<int, std::size_t>> path{{static_cast<int>(start), 0}};
    state[start] = kOpen;
    while (!path.empty()) {
      // Both names refer into path, whose storage emplace_back may move; so next is advanced
      // before the push and neither is used after it.
      auto& [current, next] = path.back();
      if (next < children[current].size()) {
        const int child = children[current][next++];
        if (state[child] == kOpen) return std::nullopt;
        if (state[child] == kNew) {
          state[child] = kOpen;
          path.emplace_back(child, 0);
        }
        continue;
      }
      // The children are all done here, so their results are final. A leaf keeps 0 and 0; an
      // assembly using one leaf twice gets depth 1 and 2 instances; one using that assembly twice
      // gets depth 2 and 2 * (1 + 2) = 6 instances.
      AssemblyMeasure measure;
      for (const int child : children[current]) {
        measure.depth = std::max(measure.depth, below[child].depth + 1);
        measure.instances = SaturatingAdd(measure.instances, SaturatingAdd(1, below[child].instances));
      }
      below[current] = measure;
      state[current] = kDone;
      path.pop_back();
    }
  }
  // The tops are the nodes nothing uses.
  for (std::size_t node = 0; node < count; ++node) {
    // Depth may be taken over every node, since a used node is shallower than its user. Instances
    // are summed over the tops alone, or those lower down would count again.
    whole.depth = std::max(whole.depth, below[node].depth);
    if (!used[node]) whole.instances = SaturatingAdd(whole.instances, below[node].instances);
  }
  return whole;
}

}  // namespace

std::optional<AssemblyMeasure> MeasureStepAssembly(const Handle(StepData_StepModel)& model) {
  // No model measures 0 and 0, which is distinct from the empty optional of a cycle.
  if (model.IsNull()) return AssemblyMeasure{};
  // Product definitions as nodes, assembly usages as edges from the assembly to its component.
  std::unordered_map<const Standard_Transient*, int> nodes;
  UsageGraph children;
  std::vector<bool> used;
  const auto node = [&](const Handle(StepBasic_ProductDefinition)& definition) {
    // The size of children is the index a new node will get; for a known definition emplace keeps
    // the old index. The two vectors grow together so that one index fits both.
    const auto [it, added] = nodes.emplace(definition.get(), static_cast<int>(children.size()));
    if (added) {
      children.emplace_back();
      used.push_back(false);
    }
    return it->second;
  };
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    const auto usage = Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(model->Value(i));
    if (usage.IsNull()) continue;
    const Handle(StepBasic_ProductDefinition) parent = usage->RelatingProductDefinition();
    const Handle(StepBasic_ProductDefinition) child = usage->RelatedProductDefinition();
    if (parent.IsNull() || child.IsNull()) continue;
    // Both indices are taken before children is indexed, because node may grow that vector.
    const int from = node(parent);
    const int to = node(child);
    children[from].push_back(to);
    used[to] = true;
  }
  return Measure(children, used);
}

std::optional<int> StepAssemblyDepth(const Handle(StepData_StepModel)& model) {
  const std::optional<AssemblyMeasure> measure = MeasureStepAssembly(model);
  if (!measure) return std::nullopt;
  return measure->depth;
}

std::optional<AssemblyMeasure> MeasureIgesSubfigures(const Handle(IGESData_IGESModel)& model) {
  if (model.IsNull()) return AssemblyMeasure{};
  // Subfigure definitions as nodes; an instance among a definition's members is a usage of the
  // definition it places.
  std::unordered_map<const Standard_Transient*, int> nodes;
  UsageGraph children;
  std::vector<bool> used;
  const auto node = [&](const Handle(Standard_Transient)& definition) {
    const auto [it, added] = nodes.emplace(definition.get(), static_cast<int>(children.size()));
    if (added) {
      children.emplace_back();
      used.push_back(false);
    }
    return it->second;
  };
  // Gives the definition that a member places, or null for a member that is no subfigure instance;
  // such members add no usage.
  const auto placed = [](const Handle(Standard_Transient)& member) -> Handle(Standard_Transient) {
    const auto instance = Handle(IGESBasic_SingularSubfigure)::DownCast(member);
    return instance.IsNull() ? Handle(Standard_Transient)() : Handle(Standard_Transient)(instance->Subfigure());
  };
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    const auto definition = Handle(IGESBasic_SubfigureDef)::DownCast(model->Value(i));
    if (definition.IsNull()) continue;
    const int from = node(definition);
    for (Standard_Integer m = 1; m <= definition->NbEntities(); ++m) {
      const Handle(Standard_Transient) target = placed(definition->AssociatedEntity(m));
      if (target.IsNull()) continue;
      const int to = node(target);
      children[from].push_back(to);
      used[to] = true;
    }
  }
  return Measure(children, used);
}

bool WithinAssemblyBounds(const std::optional<AssemblyMeasure>& measure, int maxDepth) {
  // A saturated count lies far above the instance limit, so it is refused like any other excess.
  return measure && measure->depth <= maxDepth && measure->instances <= kMaxAssemblyInstances;
}

}  // namespace CadReading
