<?xml version="1.0" encoding="UTF-8"?>
<!-- LPT projector project: one layer per ply or core, in export order, with
     its boundary, markers, fibre direction and origin as contours of points
     (with normals where the export wrote them). -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" version="1.0" encoding="UTF-8" indent="yes"/>
  <xsl:strip-space elements="*"/>

  <xsl:template match="/Root">
    <LPTProject version="1" units="{Document/Unit/Length}" source="{Document/@name}">
      <xsl:apply-templates select="Document/ApplicationData/Ply | Document/ApplicationData/ParametricConstantCore"/>
    </LPTProject>
  </xsl:template>

  <xsl:template match="Ply | ParametricConstantCore">
    <Layer step="{Step}" kind="{local-name()}">
      <xsl:if test="Name">
        <xsl:attribute name="name"><xsl:value-of select="Name"/></xsl:attribute>
      </xsl:if>
      <xsl:apply-templates select="ObjectData/*"/>
    </Layer>
  </xsl:template>

  <xsl:template match="Boundary">
    <Contour kind="boundary" closed="true">
      <xsl:apply-templates select="Polydata/Point"/>
    </Contour>
  </xsl:template>

  <xsl:template match="Direction | Marker | Origin">
    <Contour kind="{translate(local-name(), 'DMO', 'dmo')}" closed="{Polydata/@closed}">
      <xsl:apply-templates select="Polydata/Point"/>
    </Contour>
  </xsl:template>

  <xsl:template match="Point">
    <P x="{X}" y="{Y}" z="{Z}">
      <xsl:if test="Normal">
        <xsl:attribute name="i"><xsl:value-of select="Normal/I"/></xsl:attribute>
        <xsl:attribute name="j"><xsl:value-of select="Normal/J"/></xsl:attribute>
        <xsl:attribute name="k"><xsl:value-of select="Normal/K"/></xsl:attribute>
      </xsl:if>
    </P>
  </xsl:template>
</xsl:stylesheet>
