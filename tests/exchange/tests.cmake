# Data exchange: the log viewer.
lumicade_test(exchange LIBS lumicade_exchange)
