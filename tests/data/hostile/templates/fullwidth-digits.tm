８００
600
clRed
5


