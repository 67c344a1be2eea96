/*
 * Tracks one quit: the first request asks a listening page or quits at once, repeats wait while
 * asking, and settle() returns true only for the call that moves to ending.
 */
#include "quit.hpp"

namespace vnk_shell {

QuitHandshake::Step QuitHandshake::request(bool page_listens) {
  switch (state_) {
    case State::running:
      state_ = page_listens ? State::asking : State::ending;
      return page_listens ? Step::ask_page : Step::quit_now;
    case State::asking:
      return Step::keep_waiting;
    case State::ending:
      break;
  }
  return Step::quit_now;
}

bool QuitHandshake::settle() {
  if (state_ == State::ending) return false;
  state_ = State::ending;
  return true;
}

}  // namespace vnk_shell
