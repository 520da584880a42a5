#property indicator_chart_window
input group "Bands"
input int Length=20;
sinput string Label="x";
input double Width = 2.0;
int OnInit()
{
}
