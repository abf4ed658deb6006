lumicade_test(model LIBS lumicade_model)
