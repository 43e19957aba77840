#pragma once
// An ordered list of robots by slot: a main chain in the order of insertion and a
// position chain in the order of x, both between two sentinels, so that a caller
// can walk the robots from left to right and find those near an x.
//
// The list owns its nodes. A node handed out stays valid until delrobot removes it
// or deleteall empties the list; after deleteall no earlier node may be used.

#include <cstdint>
#include <memory>
#include <vector>

namespace OrderedList {

struct node {
  std::int16_t robn = 0;
  float xpos = 0;
  node* pn = nullptr;   // main chain
  node* pp = nullptr;
  node* orn = nullptr;  // position chain
  node* orp = nullptr;
};

class list {
 public:
  list();
  list(const list&) = delete;
  list& operator=(const list&) = delete;

  void deleteall();
  node* addrobot(std::int16_t ind, std::int32_t xpos);
  void delrobot(node* rob);
  void stay(node* rob, std::int32_t x);

  static node* nextnode(node* n) { return n->pn; }
  static node* prevnode(node* n) { return n->pp; }
  static node* nextorder(node* n) { return n->orn; }
  static node* prevorder(node* n) { return n->orp; }
  node* firstrob() const { return head_->pn; }
  node* firstnode() const { return head_->pn; }
  node* firstorder() const { return head_->orn; }
  node* firstprox(node* n, std::int16_t dist) const;
  node* firstpos(std::int16_t rsize, float xpos) const;
  node* searchrob(std::int16_t ind) const;
  void printorder() const {}
  void printmain() const {}

  node* head() const { return head_; }
  node* last() const { return last_; }

 private:
  static void UnlinkOrder(node* n);
  static void InsertOrderBefore(node* n, node* at);
  static void InsertOrderAfter(node* n, node* at);

  std::vector<std::unique_ptr<node>> nodes_;  // [0] head, [1] last, then the robots'
  node* head_;
  node* last_;
};

}  // namespace OrderedList
