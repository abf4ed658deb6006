lumicade_test(courier LIBS courier marquee_sim)
