lumicade_test(expredit LIBS lumicade_expredit)
