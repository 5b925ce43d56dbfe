int placeholder_for_now;
