#pragma once

#include <string>

#include "errors/numeric_rules.h"

namespace korvalto::diary {

// The one set of values of a run, shared by the flow and the error handler. Every number is a
// single, counts and indices included; at start every number is 0 and every text empty.
struct RunState {
  std::string user_name;
  float clothes_allowance = 0;
  std::string fat_person_name;
  float goal_weight = 0;
  float colour_flag = 0;  // 0 = monochrome screen, anything else = colour
  std::string stored_date;
  float weight_sum = 0;
  float todays_weight = 0;
  float lowest_weight = 0;
  float highest_weight = 0;
  float weight_count = 0;
  // Entry k holds the k-th weight of the history; entry 0 is never written and stays 0.
  errors::WeightList weight_list;
  float average_weight = 0;
  float kept_count = 0;
  float weight_change = 0;
  float pause_counter = 0;
  float rewrite_start = 0;
  float rewrite_end = 0;
  std::string date_text_copy;
  float present_weight = 0;
};

}  // namespace korvalto::diary
