// An ordered pipeline of three stages: items filled one after another,
// each item's work (a pure function of the item) done by the run's
// workers, several at once, and the items taken in again in the order they
// were filled.  Either end may be the caller's or the pipeline's own:
//
//   - filled by the caller (free_item(), push()), or by a source that
//     whoever is free runs in turn, one item at a time, into each item
//     taken in;
//   - taken in by the caller (front(), pop()), or by a sink that whoever
//     ends an item's work runs in turn, one item at a time.
//
// So a table's rows are computed by its thread, formatted by several cores
// and written in their order by a sink; or its chunks read by a source,
// parsed by several cores and read on in their order by its thread.
//
// The items are the pipeline's memory: as many as may be on their way at
// once, made once and filled again, whatever the length of the stream.  An
// item whose stage no worker has begun when the caller wants it is done by
// the caller: without workers the pipeline is the plain loop, fill, work,
// take, and nothing ever waits on a worker that will not come.  The result
// is the same however the work is spread: each item's work sees only the
// item, and the items are filled and taken in their order.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "workers.h"

namespace flow {

template <class Item>
class Pipeline {
 public:
  using Stage = std::function<void(Item&)>;
  struct Stages {
    Stage source = {};  // empty: the caller fills the items
    Stage work = {};
    Stage sink = {};  // empty: the caller takes them in
  };

  // `items` (at least one) on their way by `stages`; `workers` may be null:
  // the caller does every stage itself.
  Pipeline(Workers* workers, std::vector<Item> items, Stages stages)
      : workers_(workers), shared_(std::make_shared<Shared>(std::move(items), std::move(stages))) {
    shared_->self = shared_;
  }
  // Waits for the stages in hand; the items go.
  ~Pipeline() { drop(); }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;
  Pipeline(Pipeline&&) = delete;
  Pipeline& operator=(Pipeline&&) = delete;

  // Without a source: the item to fill next, as its last use left it.
  // Without a sink, null while every item is on its way (take the oldest in
  // first); with one, once the sink has taken it in, the caller doing the
  // work of the items on their way meanwhile where no worker has begun it.
  [[nodiscard]] Item* free_item() {
    Slot& slot = shared_->slots[tail_];
    if (shared_->stages.sink) {
      wait_until_free(slot);
    } else if (count_ == shared_->slots.size()) {
      return nullptr;
    }
    return &slot.item;
  }
  // Sends the item free_item() gave on its way.
  void push() {
    Slot& slot = shared_->slots[tail_];
    slot.state.store(kQueued, std::memory_order_release);
    tail_ = (tail_ + 1) % shared_->slots.size();
    if (!shared_->stages.sink) ++count_;  // with a sink, the items say which are free
    shared_->post_work(workers_, slot);
  }
  // Without a source or a sink: whether no item is on its way, or every one.
  [[nodiscard]] bool empty() const { return count_ == 0; }
  [[nodiscard]] bool full() const { return count_ == shared_->slots.size(); }

  // Without a sink: the oldest item on its way (with a source, the next
  // the source fills), its work done (here, when no one has begun it); it
  // stays the caller's until pop().  What a stage threw is thrown here.
  Item& front() {
    Slot& slot = shared_->slots[head_];
    for (;;) {
      const int state = slot.state.load(std::memory_order_acquire);
      if (state == kDone) break;
      if (state == kQueued && shared_->run_if_queued(slot)) break;
      if (state == kFree && shared_->stages.source) shared_->fill(workers_);
      std::unique_lock lock(shared_->mutex);
      shared_->changed.wait(lock, [&] {
        const int now = slot.state.load();
        return now == kDone || now == kQueued || (now == kFree && !shared_->filling);
      });
    }
    if (slot.error) std::rethrow_exception(std::exchange(slot.error, nullptr));
    return slot.item;
  }
  // The oldest item is free to be filled again: with a source, by a worker
  // from now on.
  void pop() {
    shared_->slots[head_].state.store(kFree, std::memory_order_release);
    head_ = (head_ + 1) % shared_->slots.size();
    if (!shared_->stages.source) {
      --count_;
    } else if (workers_ != nullptr) {
      // The source first: what it reads is what the others work on.
      workers_->post([shared = shared_, workers = workers_] { shared->fill(workers); }, true);
    }
  }

  // With a sink: returns once every item pushed has gone through it.
  void finish() {
    for (std::size_t i = 0; i < shared_->slots.size(); ++i) {
      wait_until_free(shared_->slots[(tail_ + i) % shared_->slots.size()]);
    }
  }

  // Stops every stage where it stands: what no one has begun is left
  // undone, what is begun ends; then the items' memory goes.
  void drop() {
    {
      std::unique_lock lock(shared_->mutex);
      shared_->dropping = true;
      for (Slot& slot : shared_->slots) {
        for (int from : {kFree, kQueued}) (void)slot.state.compare_exchange_strong(from, kDropped);
      }
      // Once no stage runs, nothing but this touches the items.
      shared_->changed.wait(lock, [this] {
        return !shared_->sinking && !shared_->filling &&
               std::ranges::none_of(shared_->slots,
                                    [](const Slot& slot) { return slot.state.load() == kRunning; });
      });
    }
    for (Slot& slot : shared_->slots) {
      slot.item = Item{};
      slot.state.store(kDropped);
    }
    count_ = 0;
  }

 private:
  enum : int { kFree, kQueued, kRunning, kDone, kDropped };
  struct Slot {
    Item item;
    std::atomic<int> state{kFree};
    std::exception_ptr error;
  };
  // What a worker's step needs, alive as long as any step is queued.
  struct Shared {
    Shared(std::vector<Item> items, Stages stages_of_items)
        : slots(items.size()), stages(std::move(stages_of_items)) {
      for (std::size_t i = 0; i < items.size(); ++i) slots[i].item = std::move(items[i]);
    }

    void post_work(Workers* workers, Slot& slot) {
      if (workers != nullptr) {
        workers->post([shared = self.lock(), &slot] { (void)shared->run_if_queued(slot); });
      }
    }

    // The source into every free item in turn, unless another runs it.
    void fill(Workers* workers) {
      std::unique_lock lock(mutex);
      while (!filling && !dropping && slots[next_fill].state.load() == kFree) {
        Slot& slot = slots[next_fill];
        next_fill = (next_fill + 1) % slots.size();
        filling = true;
        lock.unlock();
        try {
          stages.source(slot.item);
        } catch (...) {
          slot.error = std::current_exception();
        }
        lock.lock();
        filling = false;
        if (dropping) break;
        if (slot.error) {
          slot.state.store(kDone, std::memory_order_release);
        } else {
          slot.state.store(kQueued, std::memory_order_release);
          lock.unlock();
          post_work(workers, slot);
          lock.lock();
        }
        changed.notify_all();
      }
      lock.unlock();
      changed.notify_all();
    }

    // Does the slot's work, unless another has begun it (or it is not on
    // its way): whether this call did.  Then, with a sink, takes in every
    // item whose turn has come, unless another does.
    bool run_if_queued(Slot& s) {
      int queued = kQueued;
      if (!s.state.compare_exchange_strong(queued, kRunning, std::memory_order_acquire)) {
        return false;
      }
      try {
        stages.work(s.item);
      } catch (...) {
        s.error = std::current_exception();
      }
      std::unique_lock lock(mutex);
      s.state.store(kDone, std::memory_order_release);
      while (stages.sink && !sinking && !dropping && slots[next_sink].state.load() == kDone) {
        Slot& turn = slots[next_sink];
        sinking = true;
        lock.unlock();
        stages.sink(turn.item);
        lock.lock();
        sinking = false;
        turn.state.store(kFree, std::memory_order_release);
        next_sink = (next_sink + 1) % slots.size();
      }
      lock.unlock();
      changed.notify_all();
      return true;
    }

    std::vector<Slot> slots;
    Stages stages;
    std::weak_ptr<Shared> self;
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next_fill = 0;  // the slot the source fills next
    std::size_t next_sink = 0;  // the slot the sink takes next
    bool filling = false;       // someone runs the source
    bool sinking = false;       // someone runs the sink
    bool dropping = false;
  };

  // With a sink: waits until the slot is free.  Where workers may come, the
  // caller first only waits a while, to go on filling as soon as it can
  // rather than take the sink's turn; then, or where none will come, it
  // does the work of the items before it that no one has begun.
  void wait_until_free(Slot& slot) {
    const auto free = [&slot] { return slot.state.load() == kFree; };
    if (slot.state.load(std::memory_order_acquire) == kFree) return;
    if (workers_ != nullptr && workers_->capacity() > 0) {
      std::unique_lock lock(shared_->mutex);
      if (shared_->changed.wait_for(lock, kPatience, free)) return;
    }
    for (std::size_t i = 0; i < shared_->slots.size(); ++i) {
      (void)shared_->run_if_queued(shared_->slots[(tail_ + i) % shared_->slots.size()]);
    }
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait(lock, free);
  }
  static constexpr std::chrono::milliseconds kPatience{5};

  Workers* workers_;
  std::shared_ptr<Shared> shared_;
  std::size_t head_ = 0;   // the oldest item on its way
  std::size_t tail_ = 0;   // without a source: the next to fill
  std::size_t count_ = 0;  // without a source or a sink: items on their way
};

}  // namespace flow
