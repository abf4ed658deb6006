lumicade_test(toolbox LIBS toolbox)
