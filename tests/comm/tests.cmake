lumicade_test(comm LIBS lumicade_comm marquee_sim)
