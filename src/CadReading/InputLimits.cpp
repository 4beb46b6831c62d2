#include "CadReading/InputLimits.h"

#include <fstream>
#include <unordered_map>
#include <vector>

#include <StepBasic_ProductDefinition.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>

namespace CadReading {

bool StepNestingWithin(const std::string& path, int limit) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return false;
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
            if (++depth > limit) return false;
          } else if (c == ')') {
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
  return !stream.bad();
}

std::optional<int> StepAssemblyDepth(const Handle(StepData_StepModel)& model) {
  if (model.IsNull()) return 0;
  // Product definitions as nodes, assembly usages as edges from the assembly to its component.
  std::unordered_map<const Standard_Transient*, int> nodes;
  std::vector<std::vector<int>> children;
  const auto node = [&](const Handle(StepBasic_ProductDefinition)& definition) {
    const auto [it, added] = nodes.emplace(definition.get(), static_cast<int>(children.size()));
    if (added) children.emplace_back();
    return it->second;
  };
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    const auto usage = Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(model->Value(i));
    if (usage.IsNull()) continue;
    const Handle(StepBasic_ProductDefinition) parent = usage->RelatingProductDefinition();
    const Handle(StepBasic_ProductDefinition) child = usage->RelatedProductDefinition();
    if (parent.IsNull() || child.IsNull()) continue;
    const int from = node(parent);
    const int to = node(child);
    children[from].push_back(to);
  }

  // Longest path by a depth-first walk on the heap; a node met again while open closes a cycle.
  enum : char { kNew, kOpen, kDone };
  std::vector<char> state(children.size(), kNew);
  std::vector<int> depth(children.size(), 0);
  int deepest = 0;
  for (int start = 0; start < static_cast<int>(children.size()); ++start) {
    if (state[start] != kNew) continue;
    std::vector<std::pair<int, std::size_t>> path{{start, 0}};
    state[start] = kOpen;
    while (!path.empty()) {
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
      int below = 0;
      for (const int child : children[current]) below = std::max(below, depth[child] + 1);
      depth[current] = below;
      state[current] = kDone;
      deepest = std::max(deepest, below);
      path.pop_back();
    }
  }
  return deepest;
}

}  // namespace CadReading
