/*
 * Keeps each robot's node in two doubly linked chains, one by insertion and one sorted by x.
 * addrobot appends to the first and searches its place in the second from the left, while stay
 * relinks only the second, starting from the node's present place. firstprox and firstpos rely on
 * that sorting.
 */
#include "tools/list.h"

#include "world/Numbers.h"

#include <algorithm>

namespace OrderedList {

namespace {
constexpr int WalkLimit = 10001;
}

list::list() {
  nodes_.push_back(std::make_unique<node>());
  nodes_.push_back(std::make_unique<node>());
  head_ = nodes_[0].get();
  last_ = nodes_[1].get();
  head_->xpos = -10000;
  last_->xpos = 100000000;
  deleteall();
}

void list::deleteall() {
  nodes_.resize(2);
  // The sentinels' outer links point to themselves, so a step past either end stays put instead of
  // reaching null.
  head_->pn = head_->orn = last_;
  last_->pp = last_->orp = head_;
  head_->pp = head_->orp = head_;
  last_->pn = last_->orn = last_;
}

node* list::addrobot(std::int16_t ind, std::int32_t xpos) {
  nodes_.push_back(std::make_unique<node>());
  node* n = nodes_.back().get();
  n->robn = ind;
  n->xpos = static_cast<float>(xpos);
  n->pp = last_->pp;
  n->pn = last_;
  // last_->pp is still the old tail here, so this must come before the next line replaces it.
  last_->pp->pn = n;
  last_->pp = n;
  node* at = head_->orn;
  while (at != last_ && at->xpos < n->xpos) at = at->orn;
  InsertOrderBefore(n, at);
  return n;
}

void list::delrobot(node* rob) {
  if (rob == nullptr || rob == head_ || rob == last_) return;
  rob->pp->pn = rob->pn;
  rob->pn->pp = rob->pp;
  UnlinkOrder(rob);
  std::erase_if(nodes_, [rob](const std::unique_ptr<node>& p) { return p.get() == rob; });
}

void list::UnlinkOrder(node* n) {
  n->orp->orn = n->orn;
  n->orn->orp = n->orp;
}

void list::InsertOrderBefore(node* n, node* at) {
  n->orn = at;
  n->orp = at->orp;
  at->orp->orn = n;
  at->orp = n;
}

void list::InsertOrderAfter(node* n, node* at) {
  n->orp = at;
  n->orn = at->orn;
  at->orn->orp = n;
  at->orn = n;
}

// A negative x counts as 0. With nodes at 100, 200 and 300, moving the first to 250 relinks it
// before 300.
void list::stay(node* rob, std::int32_t x) {
  rob->xpos = static_cast<float>(std::max(x, 0));
  if (rob->xpos > rob->orn->xpos) {
    node* at = rob->orn;
    for (int walked = 0; walked < WalkLimit; ++walked) {
      if (at->xpos >= rob->xpos) {
        UnlinkOrder(rob);
        InsertOrderBefore(rob, at);
        return;
      }
      if (at == last_) return;
      at = at->orn;
    }
  } else if (rob->xpos < rob->orp->xpos) {
    node* at = rob->orp;
    for (int walked = 0; walked < WalkLimit; ++walked) {
      if (at->xpos <= rob->xpos) {
        UnlinkOrder(rob);
        InsertOrderAfter(rob, at);
        return;
      }
      if (at == head_) return;
      at = at->orp;
    }
  }
}

// From a node at 500 with dist 100, neighbours at 350 and 420 give the one at 420.
node* list::firstprox(node* n, std::int16_t dist) const {
  const double bound = Numbers::RoundHalfEven(n->xpos) - dist;
  node* at = n->orp;
  while (at != head_ && !(at->xpos < bound)) at = at->orp;
  return at->orn;
}

node* list::firstpos(std::int16_t rsize, float xpos) const {
  node* at = head_->orn;
  while (at != last_ && !(static_cast<float>(rsize) + at->xpos >= xpos)) at = at->orn;
  return at;
}

// An unknown slot gives last_, not null.
node* list::searchrob(std::int16_t ind) const {
  node* at = head_->pn;
  while (at != last_ && at->robn != ind) at = at->pn;
  return at;
}

}  // namespace OrderedList
